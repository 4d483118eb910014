#pragma once

#include <memory>
#include <string>

namespace store {

// A value that a registered TypeAdapter encodes. Records are shared objects:
// the box hands out the same instance it holds, so that a stored record can
// save itself again (StoredRecord).
class Record : public std::enable_shared_from_this<Record> {
public:
    virtual ~Record() = default;

    // The name of the record's type for messages: the class name without
    // namespaces.
    std::string typeName() const;

protected:
    Record() = default;
    Record(const Record&) = default;
    Record(Record&&) noexcept = default;
    Record& operator=(const Record&) = default;
    Record& operator=(Record&&) noexcept = default;
};

using RecordPtr = std::shared_ptr<Record>;

}  // namespace store
