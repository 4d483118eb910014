#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace store {

// AES-256 in CBC mode with PKCS#7 padding, as an encrypted box stores its
// values: a fresh random 16-byte vector in front of each cipher text.
class BoxCipher {
public:
    static constexpr std::size_t keySize = 32;
    static constexpr std::size_t blockSize = 16;

    // The key must be exactly 32 bytes.
    explicit BoxCipher(std::span<const std::uint8_t> key);
    ~BoxCipher();
    BoxCipher(const BoxCipher&) = default;
    BoxCipher& operator=(const BoxCipher&) = default;

    // CRC-32 of the key's SHA-256 digest; every frame checksum of the box
    // continues from it, so frames written under another key fail their
    // checksum.
    std::uint32_t keyChecksum() const { return keyChecksum_; }

    // The vector followed by the cipher text.
    std::vector<std::uint8_t> encrypt(std::span<const std::uint8_t> plain) const;
    std::vector<std::uint8_t> decrypt(std::span<const std::uint8_t> block) const;

private:
    std::array<std::uint8_t, keySize> key_{};
    std::uint32_t keyChecksum_ = 0;
};

}  // namespace store
