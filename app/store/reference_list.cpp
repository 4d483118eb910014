/*
 * Builds a reference list, moving the given name and keys in.
 */
#include "app/store/reference_list.h"

namespace store {

ReferenceList::ReferenceList(std::string boxName, std::vector<Key> keys)
    : boxName_(std::move(boxName)), keys_(std::move(keys)) {}

}  // namespace store
