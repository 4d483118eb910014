/*
 * Translates between pjsua's numeric codec priorities and liblinphone's ordered list of payload
 * types with an enabled flag. The constructor derives a starting priority for each codec from the
 * core's order; setPriority changes one number and has apply write order and flags back to the
 * core. list walks the core's current list and adds the numbers from priorities_, so the order
 * comes from the core and the priority from the table.
 */
#include "telvox_core/engine/codec_table.h"

#include <linphone/core.h>

#include <algorithm>
#include <cstring>

namespace telvox_core::engine {

namespace {

// Payload types that are not codecs in pjsua's list: DTMF events and comfort
// noise have their own switches.
bool isCodec(LinphonePayloadType* pt) {
    const char* mime = linphone_payload_type_get_mime_type(pt);
    return std::strcmp(mime, "telephone-event") != 0 && std::strcmp(mime, "CN") != 0 &&
           linphone_payload_type_is_usable(pt);
}

std::string idOf(LinphonePayloadType* pt) {
    return std::string(linphone_payload_type_get_mime_type(pt)) + "/" +
           std::to_string(linphone_payload_type_get_clock_rate(pt)) + "/" +
           std::to_string(linphone_payload_type_get_channels(pt));
}

// Order key: enabled codecs by priority, "above 255" after every other
// enabled one, disabled ones last.
int64_t rank(uint32_t priority) {
    if (priority == 0) return -2;
    if (priority > 255) return -1;
    return priority;
}

// Owns the list and a reference to each payload type in it, so payload pointers taken from it are
// used only while it is in scope. A copy would release both twice.
struct PayloadList {
    bctbx_list_t* list;
    explicit PayloadList(LinphoneCore* core) : list(linphone_core_get_audio_payload_types(core)) {}
    ~PayloadList() { bctbx_list_free_with_data(list, reinterpret_cast<bctbx_list_free_func>(linphone_payload_type_unref)); }
    PayloadList(const PayloadList&) = delete;
    PayloadList& operator=(const PayloadList&) = delete;
};

}  // namespace

CodecTable::CodecTable(LinphoneCore* core) : core_(core) {
    PayloadList payloads(core_);
    // Enabled codecs count down in the core's order: the first gets 128, the second 127. The count
    // stops at 1, because 0 would mark an enabled codec as disabled.
    uint32_t next = 128;
    for (const bctbx_list_t* it = payloads.list; it; it = it->next) {
        auto* pt = static_cast<LinphonePayloadType*>(it->data);
        if (!isCodec(pt)) continue;
        const bool enabled = linphone_payload_type_enabled(pt);
        priorities_[idOf(pt)] = enabled ? next : 0;
        if (enabled && next > 1) --next;
    }
}

std::vector<CodecInfo> CodecTable::list() const {
    PayloadList payloads(core_);
    std::vector<CodecInfo> codecs;
    for (const bctbx_list_t* it = payloads.list; it; it = it->next) {
        auto* pt = static_cast<LinphonePayloadType*>(it->data);
        if (!isCodec(pt)) continue;
        const std::string id = idOf(pt);
        const auto found = priorities_.find(id);
        const uint32_t priority = found == priorities_.end() ? 0 : found->second;
        const char* desc = linphone_payload_type_get_encoder_description(pt);
        // The record holds 8 bits: 256 would wrap to 0 and read as disabled, so values above 255
        // are shown as 1, the lowest enabled priority.
        codecs.push_back({id, static_cast<uint8_t>(priority > 255 ? 1 : priority), desc ? desc : ""});
    }
    return codecs;
}

bool CodecTable::setPriority(const std::string& codecId, uint32_t priority) {
    auto found = priorities_.find(codecId);
    if (found == priorities_.end()) return false;
    found->second = priority;
    apply();
    return true;
}

void CodecTable::apply() {
    PayloadList payloads(core_);
    std::vector<LinphonePayloadType*> codecs;
    std::vector<LinphonePayloadType*> others;
    for (const bctbx_list_t* it = payloads.list; it; it = it->next) {
        auto* pt = static_cast<LinphonePayloadType*>(it->data);
        (isCodec(pt) ? codecs : others).push_back(pt);
    }
    // Stable, so codecs of equal rank keep the order the core had them in. Priorities 0, 300, 1
    // and 200 rank as -2, -1, 1 and 200, which puts 200 first and 0 last.
    std::stable_sort(codecs.begin(), codecs.end(), [this](LinphonePayloadType* a, LinphonePayloadType* b) {
        return rank(priorities_[idOf(a)]) > rank(priorities_[idOf(b)]);
    });
    bctbx_list_t* ordered = nullptr;
    for (LinphonePayloadType* pt : codecs) {
        linphone_payload_type_enable(pt, priorities_[idOf(pt)] != 0);
        ordered = bctbx_list_append(ordered, pt);
    }
    // DTMF events and the like go behind the codecs with their enabled flag untouched; they must
    // be in the new list, which replaces the core's whole list.
    for (LinphonePayloadType* pt : others) ordered = bctbx_list_append(ordered, pt);
    linphone_core_set_audio_payload_types(core_, ordered);
    // Frees the list nodes only; the references to the payload types are released by `payloads`.
    bctbx_list_free(ordered);
}

}  // namespace telvox_core::engine
