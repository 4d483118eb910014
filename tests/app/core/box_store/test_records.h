#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/core/box_store/binary_reader.h"
#include "app/core/box_store/binary_writer.h"
#include "app/core/box_store/record_fields.h"
#include "app/core/box_store/type_adapter.h"

// Two record types for the store's tests and its fuzzer: one in the usual
// field form, one written as a single raw byte.
namespace store {

// A record in the usual field-count form (type 0), with one field that
// older files may lack.
struct Note : Record {
    std::string text;
    std::int64_t count = 0;
};

class NoteAdapter : public RecordAdapter<Note> {
public:
    int typeId() const override { return 0; }

protected:
    std::shared_ptr<Note> readRecord(BinaryReader& reader) const override {
        auto fields = RecordFields::read(reader, "Note");
        auto note = std::make_shared<Note>();
        note->text = fields.required(0).asText();
        note->count = fields.optional(1, Value(7)).asInt();
        return note;
    }
    void writeRecord(BinaryWriter& writer, const Note& note) const override {
        RecordFields::write(writer, {{0, note.text}, {1, note.count}});
    }
};

// A record that its adapter writes as one raw byte (type 6), as enumerations
// are stored.
struct Direction : Record {
    explicit Direction(bool incoming = false) : incoming(incoming) {}
    bool incoming;
};

class DirectionAdapter : public RecordAdapter<Direction> {
public:
    int typeId() const override { return 6; }

protected:
    std::shared_ptr<Direction> readRecord(BinaryReader& reader) const override {
        return std::make_shared<Direction>(reader.readByte() == 1);
    }
    void writeRecord(BinaryWriter& writer, const Direction& direction) const override {
        writer.writeByte(direction.incoming ? 1 : 0);
    }
};

}  // namespace store
