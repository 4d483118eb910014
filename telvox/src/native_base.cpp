/*
 * Stores wrapper pointers in the core's registry and reads them back.
 */
#include "telvox/src/native_base.h"

namespace telvox {

void cacheInstance(telvox_handle handle, NativeBase* wrapper) {
    boundOnce<sym::telvox_cache_hostvm_handle>()(handle, LibraryContext::contextId(), wrapper);
}

NativeBase* getCachedInstance(telvox_handle handle) {
    // The cast from void pointer is valid because cacheInstance registers a NativeBase pointer,
    // not one to the derived wrapper.
    return static_cast<NativeBase*>(boundOnce<sym::telvox_get_cached_hostvm_handle>()(handle, nullptr));
}

}  // namespace telvox
