#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <utility>

#include "app/core/box_store/value.h"

namespace store {

class BinaryReader;
class BinaryWriter;

// The field-count form that most record adapters use: one byte with the number
// of fields k, then k times (one byte field number, typed value).
class RecordFields {
public:
    using Field = std::pair<std::uint8_t, Value>;

    static void write(BinaryWriter& writer, std::initializer_list<Field> fields) {
        write(writer, std::span(fields.begin(), fields.size()));
    }
    static void write(BinaryWriter& writer, std::span<const Field> fields);
    // Collects the pairs by field number; recordName goes into messages.
    static RecordFields read(BinaryReader& reader, std::string recordName);

    // A field the record cannot do without: missing, it fails the reading.
    const Value& required(std::uint8_t number) const;
    // A field with a default for files written before it existed; a stored
    // null also takes the default.
    Value optional(std::uint8_t number, Value fallback) const;

private:
    std::string recordName_;
    std::map<std::uint8_t, Value> fields_;
};

}  // namespace store
