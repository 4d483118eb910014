/*
 * Hands out per-thread number tokens for app objects and passes wrapper registration and lookup on
 * to the core's registry.
 */
#include "telvox/native_objects.h"

#include <map>

namespace telvox {

namespace {

struct TokenCache {
    std::map<const void*, uint64_t> tokens;
    uint64_t counter = 1;
};

thread_local TokenCache tokenCache;

}  // namespace

uint64_t getObjectToken(const void* object) {
    // An object already present keeps its number: the first gets 1, the second 2, and asking again
    // for the first still gives 1.
    const auto [it, added] = tokenCache.tokens.try_emplace(object, tokenCache.counter);
    if (added) ++tokenCache.counter;
    return it->second;
}

bool hasObjectToken(const void* object) {
    return tokenCache.tokens.contains(object);
}

void forgetObjectToken(const void* object) {
    // The counter never goes back, so a new object at a reused address gets a fresh token.
    tokenCache.tokens.erase(object);
}

void cacheInstance(telvox_handle handle, NativeBase* wrapper) {
    boundOnce<sym::telvox_cache_hostvm_handle>()(handle, LibraryContext::contextId(), wrapper);
}

NativeBase* getCachedInstance(telvox_handle handle) {
    return static_cast<NativeBase*>(boundOnce<sym::telvox_get_cached_hostvm_handle>()(handle, nullptr));
}

}  // namespace telvox
