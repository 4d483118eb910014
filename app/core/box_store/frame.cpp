/*
 * Turns one change into a checksummed frame and reads frames back in file order. A frame holds its
 * length, the key, an optional value and a checksum; the length counts the whole frame, itself
 * included. With a cipher the value alone is encrypted, and the checksum starts from the key's
 * checksum instead of 0. The reader gives no frame both at the end of the file and at damage.
 */
#include "app/core/box_store/frame.h"

#include <zlib.h>

#include <limits>

#include "app/core/box_store/binary_reader.h"
#include "app/core/box_store/binary_writer.h"
#include "app/core/box_store/box_cipher.h"
#include "app/core/box_store/store_error.h"

namespace store {

namespace {

constexpr std::size_t lengthSize = 4;
constexpr std::size_t checksumSize = 4;
constexpr std::size_t minFrameSize = lengthSize + checksumSize;

// zlib's running CRC-32, fed in chunks that fit its length type.
std::uint32_t checksum(std::uint32_t initial, std::span<const std::uint8_t> bytes) {
    uLong crc = initial;
    while (!bytes.empty()) {
        auto chunk = std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max());
        crc = crc32(crc, bytes.data(), static_cast<uInt>(chunk));
        bytes = bytes.subspan(chunk);
    }
    return static_cast<std::uint32_t>(crc);
}

std::uint32_t readUint32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Least significant byte first: the bytes 2C 01 00 00 give 44 + 1 * 256 = 300.
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

}  // namespace

void writeFrame(BinaryWriter& writer, const Key& key, const Value* value, const BoxCipher* cipher) {
    std::size_t start = writer.size();
    // Holds the place of the length, unknown until key and value are written; start may lie behind
    // earlier frames.
    writer.writeUint32(0);
    writer.writeKey(key);
    if (value && cipher) {
        BinaryWriter plain(writer.registry());
        plain.writeValue(*value);
        writer.writeBytes(cipher->encrypt(plain.bytes()));
    } else if (value) {
        writer.writeValue(*value);
    }
    std::size_t length = writer.size() - start + checksumSize;
    if (length > std::numeric_limits<std::uint32_t>::max()) throw StoreError("A value is too large for a box frame.");
    // The length must be patched before the checksum, which covers it. A key of 5 bytes without a
    // value gives 4 + 5 + 4 = 13.
    writer.patchUint32(start, static_cast<std::uint32_t>(length));
    auto covered = std::span(writer.bytes()).subspan(start);
    // The checksum is computed before the append, which may move the buffer that covered points
    // into.
    writer.writeUint32(checksum(cipher ? cipher->keyChecksum() : 0, covered));
}

FrameReader::FrameReader(std::span<const std::uint8_t> file, const TypeRegistry& registry, const BoxCipher* cipher,
                         std::weak_ptr<const BoxDirectory> directory)
    : file_(file),
      registry_(registry),
      cipher_(cipher),
      directory_(std::move(directory)),
      initialChecksum_(cipher ? cipher->keyChecksum() : 0) {}

std::optional<Frame> FrameReader::next() {
    auto rest = file_.subspan(offset_);
    if (rest.size() < lengthSize) return std::nullopt;
    std::uint32_t length = readUint32At(rest, 0);
    // A length below 8 would break the subspans below, and one beyond rest would reach past the
    // file.
    if (length < minFrameSize || length > rest.size()) return std::nullopt;
    auto frameBytes = rest.first(length);
    auto covered = frameBytes.first(length - checksumSize);
    if (checksum(initialChecksum_, covered) != readUint32At(frameBytes, length - checksumSize)) return std::nullopt;

    BinaryReader reader(covered.subspan(lengthSize), registry_, directory_);
    Frame frame{.key = reader.readKey(), .value = std::nullopt, .offset = offset_, .length = length};
    // No bytes after the key mark a deletion, so the value stays empty.
    if (reader.availableBytes() > 0) {
        if (cipher_) {
            auto plain = cipher_->decrypt(reader.readBytes(reader.availableBytes()));
            BinaryReader plainReader(plain, registry_, directory_);
            frame.value = plainReader.readValue();
        } else {
            frame.value = reader.readValue();
        }
    }
    // Reached once decoding succeeded; after an empty result or an exception offset_ still points
    // at the frame that failed.
    offset_ += length;
    return frame;
}

}  // namespace store
