#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "app/core/box_store/key.h"
#include "app/core/box_store/record.h"

namespace store {

class Box;
class BoxDirectory;
class StoredRecord;

// Records of another box, kept as that box's name and the keys of the
// records. Reading the list looks the keys up in that box (which must be
// open then) and skips keys the box no longer holds.
class ReferenceList {
public:
    ReferenceList() = default;
    // A list as read from a file; directory is where its box is found.
    ReferenceList(std::string boxName, std::vector<Key> keys, std::weak_ptr<const BoxDirectory> directory = {});
    // An empty list of records of box.
    explicit ReferenceList(const Box& box);

    const std::string& boxName() const { return boxName_; }
    const std::vector<Key>& keys() const { return keys_; }

    // The records still in the box, in list order.
    std::vector<RecordPtr> records() const;
    template <std::derived_from<Record> R>
    std::vector<std::shared_ptr<R>> recordsAs() const {
        std::vector<std::shared_ptr<R>> typed;
        for (auto& record : records()) {
            typed.push_back(std::dynamic_pointer_cast<R>(record));
            if (!typed.back()) throwWrongType(*record);
        }
        return typed;
    }

    // Appends a record that is stored in the list's box.
    void add(const StoredRecord& record);
    void clear() { keys_.clear(); }

    friend bool operator==(const ReferenceList& a, const ReferenceList& b) {
        return a.boxName_ == b.boxName_ && a.keys_ == b.keys_;
    }

private:
    [[noreturn]] void throwWrongType(const Record& record) const;

    std::string boxName_;
    std::vector<Key> keys_;
    std::weak_ptr<const BoxDirectory> directory_;
};

}  // namespace store
