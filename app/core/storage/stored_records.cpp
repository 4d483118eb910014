/*
 * Holds the codec and sign-in records and translates them to and from the numbered fields of the
 * local store. Each adapter's readRecord rebuilds a record through its constructor from the field
 * numbers its writeRecord used, so the two must change together. A codec change alters the record
 * in memory first, then saves it, then tells the SIP engine. The adapter list at the end is what
 * gives the store its way of reading these records and the chat ones.
 */
#include "app/core/storage/stored_records.h"

#include <tuple>

#include "app/core/box_store/record_fields.h"
#include "app/core/models/chat/chat_adapters.h"

namespace corvala {

AppCodec::AppCodec(std::string codecId, std::string desc, std::int64_t priority, std::int64_t newPosition)
    : codecId(std::move(codecId)), desc(std::move(desc)), priority(priority), newPosition(newPosition) {}

// A move in the list must not switch a codec on. At priority 0, changePrio(130, engine, 2) stores
// position 2 and sends 0; at priority 128 the same call stores and sends 130. Without a position,
// 0 can be replaced, so this is the way to enable a codec.
void AppCodec::changePrio(std::int64_t newPriority, CodecPort& engine, std::optional<std::int64_t> position) {
    if (position) {
        if (priority != 0) priority = newPriority;
        newPosition = *position;
    } else {
        priority = newPriority;
    }
    // If saving throws, the engine is not called and keeps the priority it had.
    save();
    // Passes the member, not newPriority, since a disabled codec may have kept its 0.
    engine.codecSetPriority(codecId, priority);
}

std::string AppCodec::toString() const {
    return "AppCodec(codecId: " + codecId + ", desc: " + desc + ", priority: " + std::to_string(priority) +
           ", newPosition: " + std::to_string(newPosition) + ")";
}

bool operator==(const AppCodec& a, const AppCodec& b) {
    return std::tie(a.codecId, a.desc, a.priority, a.newPosition) ==
           std::tie(b.codecId, b.desc, b.priority, b.newPosition);
}

// The parameter order differs from the member order. Domain, password and username are all plain
// strings, so swapped arguments still compile.
SavedAuthData::SavedAuthData(std::string domain, std::string password, std::optional<std::string> proxy,
                             std::string username, bool lastUsed, std::int64_t used)
    : username(std::move(username)),
      domain(std::move(domain)),
      password(std::move(password)),
      used(used),
      lastUsed(lastUsed),
      proxy(std::move(proxy)) {}

std::string SavedAuthData::toString() const {
    return "SavedAuthData(username: " + username + ", domain: " + domain +
           ", password: " + (password.empty() ? "" : "***") + ", used: " + std::to_string(used) +
           ", lastUsed: " + (lastUsed ? "true" : "false") + ", proxy: " + proxy.value_or("null") + ")";
}

bool operator==(const SavedAuthData& a, const SavedAuthData& b) {
    return std::tie(a.username, a.domain, a.password, a.used, a.lastUsed, a.proxy) ==
           std::tie(b.username, b.domain, b.password, b.used, b.lastUsed, b.proxy);
}

std::shared_ptr<AppCodec> AppCodecAdapter::readRecord(store::BinaryReader& reader) const {
    auto fields = store::RecordFields::read(reader, "AppCodec");
    return std::make_shared<AppCodec>(fields.required(0).asText(), fields.required(1).asText(),
                                      fields.required(2).asInt(), fields.required(3).asInt());
}

void AppCodecAdapter::writeRecord(store::BinaryWriter& writer, const AppCodec& codec) const {
    store::RecordFields::write(writer,
                               {{0, codec.codecId}, {1, codec.desc}, {2, codec.priority}, {3, codec.newPosition}});
}

std::shared_ptr<SavedAuthData> SavedAuthDataAdapter::readRecord(store::BinaryReader& reader) const {
    auto fields = store::RecordFields::read(reader, "SavedAuthData");
    const auto& proxy = fields.optional(5, {});
    // Arguments follow the constructor, not the field numbers: 1 domain, 2 password, 5 proxy, 0
    // username, 4 lastUsed, 3 used.
    return std::make_shared<SavedAuthData>(
        fields.required(1).asText(), fields.required(2).asText(),
        proxy.isNull() ? std::nullopt : std::optional<std::string>(proxy.asText()), fields.required(0).asText(),
        fields.optional(4, false).asBool(), fields.optional(3, 0).asInt());
}

void SavedAuthDataAdapter::writeRecord(store::BinaryWriter& writer, const SavedAuthData& entry) const {
    // An absent proxy is written as a null value, which readRecord turns back into no proxy; an
    // empty text stays a proxy that is set.
    store::RecordFields::write(writer, {{0, entry.username},
                                        {1, entry.domain},
                                        {2, entry.password},
                                        {3, entry.used},
                                        {4, entry.lastUsed},
                                        {5, entry.proxy ? store::Value(*entry.proxy) : store::Value()}});
}

std::vector<std::shared_ptr<const store::TypeAdapter>> appRecordAdapters() {
    return {
        std::make_shared<AppCodecAdapter>(),       // 1
        std::make_shared<SavedAuthDataAdapter>(),  // 3
        std::make_shared<ChatStateAdapter>(),      // 4
        std::make_shared<SipMessageAdapter>(),     // 5
        std::make_shared<MessageTypeAdapter>(),    // 6
        std::make_shared<UnreadChatAdapter>(),     // 7
    };
}

}  // namespace corvala
