#pragma once

#include <memory>
#include <vector>

#include "app/store/type_adapter.h"

namespace corvala {

// The record adapters of every stored record type, in the order the main
// window registers them.
std::vector<std::shared_ptr<const store::TypeAdapter>> appRecordAdapters();

}  // namespace corvala
