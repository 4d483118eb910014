#pragma once

// A read-only lookup by key into records that it keeps alive: a sorted table
// of (key, record address), some twenty bytes an entry, where a map of
// copies costs a record and a tree node each. Of several records with one
// key the last one given is found. Any thread may read it. The table may be
// kept in the memory of the value it belongs to (a directory's arena).

#include <algorithm>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvala {

template <typename Key, typename Value>
class Lookup {
public:
    using Entry = std::pair<Key, const Value*>;

    Lookup() = default;
    // entries point into what owner keeps alive; they need not be sorted.
    // The table is kept in memory, the default resource (malloc) unless given.
    Lookup(std::shared_ptr<const void> owner, std::vector<Entry> entries,
           std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : owner_(std::move(owner)), entries_(memory) {
        // A stable sort keeps equal keys in the order given: the last one wins.
        std::ranges::stable_sort(entries, {}, &Entry::first);
        const auto last = std::unique(entries.rbegin(), entries.rend(),
                                      [](const Entry& a, const Entry& b) { return a.first == b.first; });
        entries_.assign(last.base(), entries.end());
    }

    // A lookup over records it holds itself, for small tables made by hand.
    template <typename OwnedKey>
    static Lookup of(std::vector<std::pair<OwnedKey, Value>> records) {
        auto owned = std::make_shared<const std::vector<std::pair<OwnedKey, Value>>>(std::move(records));
        std::vector<Entry> entries;
        for (const auto& [key, value] : *owned) entries.emplace_back(Key(key), &value);
        return Lookup(std::move(owned), std::move(entries));
    }

    // The record of that key, or null.
    const Value* find(const Key& key) const {
        const auto found = std::ranges::lower_bound(entries_, key, {}, &Entry::first);
        return found != entries_.end() && found->first == key ? found->second : nullptr;
    }
    bool contains(const Key& key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::shared_ptr<const void> owner_;
    std::pmr::vector<Entry> entries_;  // sorted by key, keys unique
};

template <typename Key, typename Value>
using SharedLookup = std::shared_ptr<const Lookup<Key, Value>>;

}  // namespace corvala
