#include "telvox/src/object_tokens.h"

#include <map>

namespace telvox {
namespace {

struct TokenCache {
    struct Entry {
        std::weak_ptr<const void> object;
        uint64_t token;
    };
    std::map<const void*, Entry> entries;
    uint64_t counter = 1;
};

thread_local TokenCache tokenCache;

}  // namespace

uint64_t getObjectToken(const std::shared_ptr<const void>& object) {
    // Entries of objects that have ended go first: a new object may live at
    // the same address.
    std::erase_if(tokenCache.entries, [](const auto& entry) { return entry.second.object.expired(); });
    auto [it, added] = tokenCache.entries.try_emplace(object.get(), TokenCache::Entry{object, tokenCache.counter});
    if (added) ++tokenCache.counter;
    return it->second.token;
}

}  // namespace telvox
