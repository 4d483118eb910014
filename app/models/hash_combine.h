#pragma once

#include <cstddef>
#include <functional>

namespace corvala {

// One hash over several fields, for records whose equality covers them all.
template <typename... Fields>
std::size_t hashCombine(const Fields&... fields) {
    std::size_t seed = 0;
    ((seed ^= std::hash<Fields>{}(fields) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)), ...);
    return seed;
}

}  // namespace corvala
