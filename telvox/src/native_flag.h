#pragma once

#include <cstdint>

namespace telvox {

// Truth values cross as one byte: 1 or 0 towards the core, any non-zero byte
// from it is true.
inline uint8_t flagToFfi(bool value) {
    return value ? 1 : 0;
}

inline bool flagFromFfi(uint8_t value) {
    return value != 0;
}

}  // namespace telvox
