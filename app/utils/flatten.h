#pragma once

#include <vector>

namespace utils {

// The elements of every inner list, in order.
template <typename T>
std::vector<T> flatten(const std::vector<std::vector<T>>& lists) {
    std::vector<T> out;
    for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
    return out;
}

}  // namespace utils
