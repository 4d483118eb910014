#pragma once

#include <optional>

#include "app/core/box_store/key.h"
#include "app/core/box_store/record.h"

namespace store {

class Box;

// A record that, once stored, knows its box and key: it can write itself
// again after a change (save) or delete itself (remove). One object belongs
// to one box under one key; storing it elsewhere as well is refused.
class StoredRecord : public Record {
public:
    bool isInBox() const { return box_ != nullptr; }
    Box* box() const { return box_; }
    const std::optional<Key>& key() const { return key_; }

    // Writes the record again under its key (a new frame).
    void save();
    void remove();

protected:
    StoredRecord() = default;
    // A copy, and a moved-to object too, is a new object that is in no box.
    StoredRecord(const StoredRecord& other) : Record(other) {}
    StoredRecord(StoredRecord&& other) noexcept : Record(std::move(other)) {}
    StoredRecord& operator=(const StoredRecord&) { return *this; }
    StoredRecord& operator=(StoredRecord&&) noexcept { return *this; }

private:
    friend class Box;

    Box* box_ = nullptr;
    std::optional<Key> key_;
};

}  // namespace store
