#include "telvox_core/engine/messenger.h"

#include <linphone/core.h>

#include <algorithm>

#include "telvox_core/engine/core_callbacks.h"
#include "telvox_core/engine/event_sink.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/sip_capture.h"
#include "telvox_core/engine/texts.h"

namespace telvox_core::engine {

namespace {

std::string body(LinphoneChatMessage* message) {
    for (const bctbx_list_t* it = linphone_chat_message_get_contents(message); it; it = it->next) {
        auto* content = static_cast<const LinphoneContent*>(it->data);
        const uint8_t* bytes = linphone_content_get_buffer(content);
        if (bytes) return {reinterpret_cast<const char*>(bytes), linphone_content_get_size(content)};
    }
    const char* utf8 = linphone_chat_message_get_utf8_text(message);
    return utf8 ? utf8 : "";
}

}  // namespace

std::string Messenger::withoutParameters(const std::string& contentType) {
    return std::string(trimBlanks(contentType.substr(0, contentType.find(';'))));
}

Messenger::Messenger(LinphoneCore* core, EventSink& sink, SipCapture& capture)
    : core_(core), sink_(sink), capture_(capture), callbacks_(std::make_unique<CoreCallbacks>(core, this)) {
    // liblinphone answers 415 to every type it has not been told about.
    for (std::string_view type : kAppTypes) linphone_core_add_content_type_support(core_, std::string(type).c_str());
    // Typing and delivery notifications are not used, and none is sent (RFC
    // 5438: only on request; liblinphone sends one for every received message).
    linphone_im_notif_policy_clear(linphone_core_get_im_notif_policy(core_));
    linphone_core_cbs_set_message_received(callbacks_->get(), [](LinphoneCore* c, LinphoneChatRoom* r, LinphoneChatMessage* m) {
        onReceived(c, r, m);
    });
}

// At the end the rooms are only let go: deleting them from liblinphone's
// database as the core goes reads freed memory inside its SQL layer.
Messenger::~Messenger() {
    for (auto& [peer, own] : rooms_) linphone_chat_room_unref(own.room);
}

bool Messenger::send(LinphoneAccount* account, const std::string& destination, const std::string& contentType,
                     const std::string& content) {
    LinphoneAddress* peer = linphone_factory_create_address(linphone_factory_get(), sipUri(destination).c_str());
    const std::string type = withoutParameters(contentType);
    const size_t slash = type.find('/');
    if (!peer || slash == std::string::npos) {
        if (peer) linphone_address_unref(peer);
        LogTap::instance().write(2, "message to " + destination + " not sent: bad destination or content type");
        return false;
    }
    LinphoneChatRoom* room = roomFor(account, peer);
    linphone_address_unref(peer);
    if (!room) return false;

    LinphoneChatMessage* message = linphone_chat_room_create_empty_message(room);
    linphone_chat_message_set_to_be_stored(message, FALSE);
    LinphoneContent* body = linphone_core_create_content(core_);
    linphone_content_set_type(body, type.substr(0, slash).c_str());
    linphone_content_set_subtype(body, type.substr(slash + 1).c_str());
    linphone_content_set_buffer(body, reinterpret_cast<const uint8_t*>(content.data()), content.size());
    linphone_chat_message_add_content(message, body);
    linphone_content_unref(body);
    linphone_chat_message_send(message);
    linphone_chat_message_unref(message);
    return true;
}

LinphoneChatRoom* Messenger::roomFor(LinphoneAccount* account, LinphoneAddress* peer) {
    char* key = linphone_address_as_string_uri_only(peer);
    const std::string peerUri = key;
    bctbx_free(key);
    if (auto it = rooms_.find(peerUri); it != rooms_.end()) {
        it->second.lastUsed = Clock::now();
        return it->second.room;
    }
    dropIdleRooms();
    // A one-to-one "basic" room between the account's identity and the peer:
    // a plain MESSAGE, sent along the account's route, without CPIM or IMDN.
    const LinphoneAddress* local =
        account ? linphone_account_params_get_identity_address(linphone_account_get_params(account)) : nullptr;
    LinphoneChatRoomParams* params = linphone_chat_room_params_new();
    linphone_chat_room_params_set_backend(params, LinphoneChatRoomBackendBasic);
    linphone_chat_room_params_enable_group(params, FALSE);
    linphone_chat_room_params_enable_encryption(params, FALSE);
    bctbx_list_t* participants = bctbx_list_append(nullptr, peer);
    LinphoneChatRoom* room = linphone_core_create_chat_room_6(core_, params, local, participants);
    bctbx_list_free(participants);
    linphone_chat_room_params_unref(params);
    if (room) rooms_[peerUri] = {room, Clock::now()};
    return room;
}

void Messenger::dropIdleRooms() {
    if (rooms_.size() < kKeptRooms) return;
    const auto idleSince = Clock::now() - kRoomIdleLimit;
    std::erase_if(rooms_, [&](const auto& entry) {
        if (entry.second.lastUsed > idleSince) return false;
        linphone_core_delete_chat_room(core_, entry.second.room);
        return true;
    });
}

bool Messenger::isOwnRoom(const LinphoneChatRoom* room) const {
    return std::any_of(rooms_.begin(), rooms_.end(), [room](const auto& entry) { return entry.second.room == room; });
}

void Messenger::reset() {
    // A room keeps the route of the account it was made with.
    for (auto& [peer, own] : rooms_) linphone_core_delete_chat_room(core_, own.room);
    rooms_.clear();
}

// The room liblinphone made for the sender goes with the message; a room of
// ours (this side wrote to the sender before) stays, without the message.
void Messenger::forget(LinphoneChatRoom* room, LinphoneChatMessage* message) {
    if (isOwnRoom(room)) {
        linphone_chat_room_delete_message(room, message);
    } else {
        linphone_core_delete_chat_room(core_, room);
    }
}

void Messenger::onReceived(LinphoneCore* core, LinphoneChatRoom* room, LinphoneChatMessage* message) {
    auto* self = CoreCallbacks::owner<Messenger>(core);
    OnInstantMessageParam param;
    param.fromUri = addressText(linphone_chat_message_get_from_address(message));
    param.toUri = addressText(linphone_chat_message_get_to_address(message));
    const char* type = linphone_chat_message_get_content_type(message);
    param.contentType = withoutParameters(type ? type : "");
    param.msgBody = std::string(body(message));
    if (const char* from = linphone_chat_message_get_custom_header(message, "From")) {
        param.rdata.wholeMsg = self->capture_.takeMessage(SipCapture::tagOf(from));
        param.rdata.info = param.rdata.wholeMsg.substr(0, param.rdata.wholeMsg.find("\r\n"));
    }
    self->sink_.onInstantMessage(param);
    self->forget(room, message);
}

}  // namespace telvox_core::engine
