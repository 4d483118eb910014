#pragma once

#include <concepts>
#include <memory>
#include <typeindex>

#include "app/core/box_store/record.h"

namespace store {

class BinaryReader;
class BinaryWriter;

// Encodes one record type. An adapter owns its bytes completely: most write
// the field-count form (RecordFields), an enumeration may write one byte.
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    // The adapter's type number t (0 to 223); its records carry the type
    // byte 32 + t.
    virtual int typeId() const = 0;
    virtual std::type_index recordType() const = 0;
    // Whether the record is of the adapter's type or derives from it.
    virtual bool accepts(const Record& record) const = 0;
    virtual RecordPtr read(BinaryReader& reader) const = 0;
    virtual void write(BinaryWriter& writer, const Record& record) const = 0;
};

// The usual base of an adapter for the record class R.
template <std::derived_from<Record> R>
class RecordAdapter : public TypeAdapter {
public:
    std::type_index recordType() const final { return typeid(R); }
    bool accepts(const Record& record) const final { return dynamic_cast<const R*>(&record) != nullptr; }
    RecordPtr read(BinaryReader& reader) const final { return readRecord(reader); }
    void write(BinaryWriter& writer, const Record& record) const final {
        writeRecord(writer, static_cast<const R&>(record));
    }

protected:
    virtual std::shared_ptr<R> readRecord(BinaryReader& reader) const = 0;
    virtual void writeRecord(BinaryWriter& writer, const R& record) const = 0;
};

}  // namespace store
