#pragma once

// The members of one family in one scope, found by key. Keys with operator<
// go into a std::map, keys with only std::hash and == into an unordered map.

#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/state/graph.h"

namespace platform::state::detail {

template <typename K>
concept OrderedKey = requires(const K& a, const K& b) {
    { a < b } -> std::convertible_to<bool>;
};

template <typename K>
concept HashedKey = std::equality_comparable<K> && requires(const K& k) {
    { std::hash<K>{}(k) } -> std::convertible_to<std::size_t>;
};

template <typename K, typename V>
using KeyMap = std::conditional_t<OrderedKey<K>, std::map<K, V>, std::unordered_map<K, V>>;

template <typename K>
struct FamilyTable final : TableBase {
    static_assert(OrderedKey<K> || HashedKey<K>, "a family key needs operator< or std::hash and ==");

    std::unique_ptr<Node> release(const Node& node) override {
        auto found = nodes.find(*static_cast<const K*>(node.key));
        auto owned = std::move(found->second);
        nodes.erase(found);
        return owned;
    }

    void collect(std::vector<Node*>& into) const override {
        for (const auto& entry : nodes) into.push_back(entry.second.get());
    }

    KeyMap<K, std::unique_ptr<Node>> nodes;
    KeyMap<K, std::shared_ptr<const Recipe>> overrides;
};

template <typename K>
FamilyTable<K>& tableOf(Graph& graph, const Recipe* family) {
    auto& slot = graph.familyTable(family);
    if (!slot) slot = std::make_unique<FamilyTable<K>>();
    return static_cast<FamilyTable<K>&>(*slot);
}

template <typename K>
Node& member(Graph& graph, const std::shared_ptr<const Recipe>& family, const K& key) {
    auto& table = tableOf<K>(graph, family.get());
    if (auto found = table.nodes.find(key); found != table.nodes.end()) return *found->second;
    auto replaced = table.overrides.find(key);
    auto node = std::make_unique<Node>(replaced != table.overrides.end() ? replaced->second : family, &table,
                                       family.get(), nullptr);
    auto slot = table.nodes.emplace(key, std::move(node)).first;
    // The build reads the key where the table keeps it: no copy per member.
    slot->second->key = &slot->first;
    return graph.adopt(*slot->second);
}

}  // namespace platform::state::detail
