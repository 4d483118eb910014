#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace store {

using Bytes = std::vector<std::uint8_t>;

// A frame around body (key and value bytes), made without the store's code:
// the length in front, the CRC-32 of everything before it behind.
inline Bytes frame(const Bytes& body, std::uint32_t crcStart = 0) {
    auto length = static_cast<std::uint32_t>(body.size() + 8);
    Bytes bytes;
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    bytes.insert(bytes.end(), body.begin(), body.end());
    auto crc = static_cast<std::uint32_t>(crc32(crcStart, bytes.data(), static_cast<uInt>(bytes.size())));
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return bytes;
}

inline Bytes textKey(const std::string& key) {
    Bytes bytes{1, static_cast<std::uint8_t>(key.size())};
    for (char c : key) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

}  // namespace store
