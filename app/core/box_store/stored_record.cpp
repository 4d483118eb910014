/*
 * Writes or deletes a record through its own box pointer and key.
 */
#include "app/core/box_store/stored_record.h"

#include "app/core/box_store/box.h"
#include "app/core/box_store/store_error.h"

namespace store {

void StoredRecord::save() {
    if (!box_) throw StoreError("This object is currently not in a box.");
    // shared_from_this needs the object to be owned by a shared_ptr already.
    box_->put(*key_, Value(shared_from_this()));
}

void StoredRecord::remove() {
    if (!box_) throw StoreError("This object is currently not in a box.");
    box_->remove(*key_);
}

}  // namespace store
