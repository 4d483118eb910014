/*
 * Converts a sign-in entry to and from numbered fields, which must mean the same in reader and
 * writer.
 */
#include "app/storage/saved_auth_data_adapter.h"

#include "app/store/record_fields.h"

namespace corvala {

std::shared_ptr<SavedAuthData> SavedAuthDataAdapter::readRecord(store::BinaryReader& reader) const {
    auto fields = store::RecordFields::read(reader, "SavedAuthData");
    const auto& proxy = fields.optional(5, {});
    // The constructor's order is not the stored order: field 0, the user name, comes fourth. A
    // record without fields 3 and 4 still loads, with a count of 0 and lastUsed false.
    return std::make_shared<SavedAuthData>(
        fields.required(1).asText(), fields.required(2).asText(),
        proxy.isNull() ? std::nullopt : std::optional<std::string>(proxy.asText()), fields.required(0).asText(),
        fields.optional(4, false).asBool(), fields.optional(3, 0).asInt());
}

void SavedAuthDataAdapter::writeRecord(store::BinaryWriter& writer, const SavedAuthData& entry) const {
    // An absent proxy is written as a null value under 5, which the reader turns back into absent.
    store::RecordFields::write(writer, {{0, entry.username},
                                        {1, entry.domain},
                                        {2, entry.password},
                                        {3, entry.used},
                                        {4, entry.lastUsed},
                                        {5, entry.proxy ? store::Value(*entry.proxy) : store::Value()}});
}

}  // namespace corvala
