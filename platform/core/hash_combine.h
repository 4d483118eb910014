#pragma once

// One hash over several values, for records whose equality compares them.

#include <cstddef>
#include <functional>

namespace platform {

// Mixes one more hash into a seed, so that the order of the values counts.
constexpr void mixHash(std::size_t& seed, std::size_t hash) {
    seed ^= hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename... Fields>
std::size_t hashCombine(const Fields&... fields) {
    std::size_t seed = 0;
    (mixHash(seed, std::hash<Fields>{}(fields)), ...);
    return seed;
}

}  // namespace platform
