#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "app/core/box_store/key.h"
#include "app/core/box_store/value.h"

namespace store {

class TypeRegistry;

// Builds the bytes of frames and typed values (little-endian throughout).
// Records are written by the adapter that the registry finds for them.
class BinaryWriter {
public:
    explicit BinaryWriter(const TypeRegistry& registry);

    void writeByte(std::uint8_t byte);
    void writeBool(bool value);
    void writeUint32(std::uint32_t value);
    void writeDouble(double value);
    void writeBytes(std::span<const std::uint8_t> bytes);
    // A 4-byte byte count, then the UTF-8 bytes.
    void writeText(std::string_view text);
    void writeKey(const Key& key);
    void writeValue(const Value& value);

    // Overwrites 4 bytes written earlier (a frame's length field).
    void patchUint32(std::size_t position, std::uint32_t value);

    const TypeRegistry& registry() const { return registry_; }
    const std::vector<std::uint8_t>& bytes() const { return buffer_; }
    std::size_t size() const { return buffer_.size(); }

private:
    void writeCount(std::size_t count);
    void writeTypedData(const Value::Data& data);

    const TypeRegistry& registry_;
    std::vector<std::uint8_t> buffer_;
    int depth_ = 0;
};

}  // namespace store
