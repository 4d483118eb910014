#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "app/core/box_store/key.h"
#include "app/core/box_store/value.h"

namespace store {

class BoxDirectory;
class TypeRegistry;

// Reads typed values and keys from bytes of a box file. The bytes are outside
// input: every count is checked against the bytes that remain before anything
// is allocated, and running past the end raises "Not enough bytes available.".
class BinaryReader {
public:
    // Reference lists that are read find their box in directory.
    BinaryReader(std::span<const std::uint8_t> bytes, const TypeRegistry& registry,
                 std::weak_ptr<const BoxDirectory> directory = {});

    std::size_t availableBytes() const { return bytes_.size() - position_; }
    std::size_t position() const { return position_; }

    std::uint8_t readByte();
    bool readBool();
    std::uint32_t readUint32();
    double readDouble();
    // An integer stored as a double: its integer part.
    std::int64_t readInteger();
    std::span<const std::uint8_t> readBytes(std::size_t count);
    // count bytes of UTF-8.
    std::string readText(std::size_t count);
    Key readKey();
    Value readValue();

    const TypeRegistry& registry() const { return registry_; }

private:
    void require(std::size_t count) const;
    // Checks that count elements of at least elementSize bytes each can
    // still follow.
    std::size_t requireElements(std::uint32_t count, std::size_t elementSize) const;
    Value readTypedData(std::uint8_t type);

    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    const TypeRegistry& registry_;
    std::weak_ptr<const BoxDirectory> directory_;
    int depth_ = 0;
};

}  // namespace store
