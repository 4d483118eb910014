/*
 * Resolves a list to records only when asked, through a weakly held directory, so the result
 * follows the box's current content.
 */
#include "app/core/box_store/reference_list.h"

#include "app/core/box_store/box.h"
#include "app/core/box_store/box_directory.h"
#include "app/core/box_store/store_error.h"
#include "app/core/box_store/stored_record.h"

namespace store {

ReferenceList::ReferenceList(std::string boxName, std::vector<Key> keys, std::weak_ptr<const BoxDirectory> directory)
    : boxName_(std::move(boxName)), keys_(std::move(keys)), directory_(std::move(directory)) {}

ReferenceList::ReferenceList(const Box& box) : boxName_(box.name()), directory_(box.directory()) {}

std::vector<RecordPtr> ReferenceList::records() const {
    auto directory = directory_.lock();
    // An expired directory, one never given and a box that is not found all end in the same error.
    Box* box = directory ? directory->find(boxName_) : nullptr;
    if (!box) throw StoreError("To use this list, you have to open the box \"" + boxName_ + "\" first.");
    std::vector<RecordPtr> found;
    for (const auto& key : keys_) {
        // Without this test an absent key would yield a null pointer. With keys 1, 2, 3 and 2
        // deleted, the result holds two records while keys_ keeps all three.
        if (!box->containsKey(key)) continue;
        found.push_back(box->get(key).asRecord<Record>());
    }
    return found;
}

void ReferenceList::throwWrongType(const Record& record) const {
    throw StoreError("The box \"" + boxName_ + "\" holds a " + record.typeName() + " that this list cannot hold.");
}

void ReferenceList::add(const StoredRecord& record) {
    if (!record.box() || record.box()->name() != boxName_ || !record.key()) {
        throw StoreError("Records in this list need to be in the box \"" + boxName_ + "\".");
    }
    // Duplicates are kept, so a record added twice is listed twice.
    keys_.push_back(*record.key());
}

}  // namespace store
