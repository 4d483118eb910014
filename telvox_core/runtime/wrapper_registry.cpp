/*
 * Keeps, under one mutex, a map from an engine object and context to the host's wrapper, written
 * by remember, read by find and pruned by forgetHandle.
 */
#include "telvox_core/runtime/wrapper_registry.h"

#include <iterator>

namespace telvox_core {

void WrapperRegistry::remember(const ObjectRef& object, int32_t context, telvox_handle registeredWith,
                               telvox_host_ref wrapper) {
    const std::lock_guard lock(mutex_);
    // Registering the same object and context again replaces the entry, so releasing the earlier
    // handle no longer drops it.
    entries_[{object, context}] = {registeredWith, wrapper};
}

telvox_host_ref WrapperRegistry::find(const ObjectRef& object, int32_t context, telvox_host_ref fallback) const {
    const std::lock_guard lock(mutex_);
    const auto it = entries_.find({object, context});
    return it == entries_.end() ? fallback : it->second.wrapper;
}

void WrapperRegistry::forgetHandle(telvox_handle handle) {
    const std::lock_guard lock(mutex_);
    std::erase_if(entries_, [handle](const auto& entry) { return entry.second.registeredWith == handle; });
}

WrapperRegistry& wrappers() {
    static WrapperRegistry registry;
    return registry;
}

}  // namespace telvox_core
