#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "app/core/box_store/key.h"
#include "app/core/box_store/value.h"

namespace store {

class BinaryWriter;
class BoxDirectory;
class BoxCipher;
class TypeRegistry;

// One change of one key in a box file: length (4 bytes), key, value (absent
// in a deletion frame; enciphered in an encrypted box) and a CRC-32 of all
// bytes before it.
struct Frame {
    Key key;
    std::optional<Value> value;  // nullopt: the key was deleted
    std::uint64_t offset = 0;
    std::uint32_t length = 0;
};

// Appends one frame to writer; a null value makes a deletion frame.
void writeFrame(BinaryWriter& writer, const Key& key, const Value* value, const BoxCipher* cipher);

// Reads the frames of a box file from its start. Reading stops at the first
// invalid frame (too short, a length past the end, a wrong checksum): that is
// where a torn or damaged tail begins. A valid frame whose key or value
// cannot be decoded raises a StoreError.
class FrameReader {
public:
    // Reference lists read from the file find their boxes in directory.
    FrameReader(std::span<const std::uint8_t> file, const TypeRegistry& registry, const BoxCipher* cipher,
                std::weak_ptr<const BoxDirectory> directory = {});

    // The next valid frame, or nullopt at the end or at an invalid frame.
    std::optional<Frame> next();
    // Where reading stopped: the end of the last valid frame.
    std::uint64_t offset() const { return offset_; }
    bool atEnd() const { return offset_ == file_.size(); }

private:
    std::span<const std::uint8_t> file_;
    const TypeRegistry& registry_;
    const BoxCipher* cipher_;
    std::weak_ptr<const BoxDirectory> directory_;
    std::uint32_t initialChecksum_;
    std::uint64_t offset_ = 0;
};

}  // namespace store
