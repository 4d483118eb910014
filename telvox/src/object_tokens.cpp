/*
 * Numbers object addresses per thread, from a counter that starts at 1 and moves only when an
 * address is added.
 */
#include "telvox/src/object_tokens.h"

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
    // A known address keeps its token. After a forget the same address gets a new one: 2, say,
    // where it had 1.
    const auto [it, added] = tokenCache.tokens.try_emplace(object, tokenCache.counter);
    if (added) ++tokenCache.counter;
    return it->second;
}

bool hasObjectToken(const void* object) {
    return tokenCache.tokens.contains(object);
}

void forgetObjectToken(const void* object) {
    tokenCache.tokens.erase(object);
}

}  // namespace telvox
