/*
 * Finds a box by its exact stored name, returning null when none matches.
 */
#include "app/core/box_store/box_directory.h"

#include "app/core/box_store/box.h"

namespace store {

Box* BoxDirectory::find(std::string_view name) const {
    auto box = boxes_.find(name);
    return box == boxes_.end() ? nullptr : box->second.get();
}

}  // namespace store
