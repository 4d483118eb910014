#pragma once

#include <string>
#include <vector>

#include "app/store/key.h"

namespace store {

// Entries of another box, kept as that box's name and the keys of the
// referenced entries.
class ReferenceList {
public:
    ReferenceList() = default;
    ReferenceList(std::string boxName, std::vector<Key> keys);

    const std::string& boxName() const { return boxName_; }
    const std::vector<Key>& keys() const { return keys_; }

    friend bool operator==(const ReferenceList& a, const ReferenceList& b) {
        return a.boxName_ == b.boxName_ && a.keys_ == b.keys_;
    }

private:
    std::string boxName_;
    std::vector<Key> keys_;
};

}  // namespace store
