/*
 * Encodes a record's fields as numbered typed values and decodes them into a map, which adapters
 * then query by field number.
 */
#include "app/core/box_store/record_fields.h"

#include "app/core/box_store/binary_reader.h"
#include "app/core/box_store/binary_writer.h"
#include "app/core/box_store/store_error.h"

namespace store {

void RecordFields::write(BinaryWriter& writer, std::span<const Field> fields) {
    writer.writeByte(static_cast<std::uint8_t>(fields.size()));
    for (const auto& [number, value] : fields) {
        writer.writeByte(number);
        writer.writeValue(value);
    }
}

RecordFields RecordFields::read(BinaryReader& reader, std::string recordName) {
    RecordFields fields;
    fields.recordName_ = std::move(recordName);
    int count = reader.readByte();
    for (int i = 0; i < count; ++i) {
        std::uint8_t number = reader.readByte();
        // If a number occurs twice, the later value wins; numbers that no adapter asks for stay in
        // the map without effect.
        fields.fields_[number] = reader.readValue();
    }
    return fields;
}

// A stored null counts as present here, unlike in optional(). The reference is valid only while
// this object lives.
const Value& RecordFields::required(std::uint8_t number) const {
    auto field = fields_.find(number);
    if (field == fields_.end()) {
        throw StoreError("Field " + std::to_string(number) + " of " + recordName_ + " is missing.");
    }
    return field->second;
}

Value RecordFields::optional(std::uint8_t number, Value fallback) const {
    auto field = fields_.find(number);
    return field == fields_.end() || field->second.isNull() ? fallback : field->second;
}

}  // namespace store
