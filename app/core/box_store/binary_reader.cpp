/*
 * Turns the bytes of a box file back into keys and typed values by moving one position forward
 * through a borrowed span. Reads check the remaining bytes before they take any, and numbers of
 * several bytes are put together lowest byte first. readValue takes a type byte and hands it to
 * readTypedData, which comes back to readValue for the items of plain lists and maps and passes
 * records to the adapter registered for their type. Neither the bytes nor the registry are copied,
 * so both must outlive the reader.
 */
#include "app/core/box_store/binary_reader.h"

#include <bit>
#include <cmath>
#include <limits>

#include "app/core/box_store/store_error.h"
#include "app/core/box_store/type_registry.h"
#include "app/core/box_store/value_type.h"

namespace store {

BinaryReader::BinaryReader(std::span<const std::uint8_t> bytes, const TypeRegistry& registry,
                           std::weak_ptr<const BoxDirectory> directory)
    : bytes_(bytes), registry_(registry), directory_(std::move(directory)) {}

// Compares with what remains instead of adding count to position_, since that sum could wrap
// around for a huge count.
void BinaryReader::require(std::size_t count) const {
    if (count > availableBytes()) throw StoreError("Not enough bytes available.");
}

// Divides instead of multiplying, so that no product can overflow: with 20 bytes left and 8-byte
// elements the limit is 2, and a count of 3 throws.
std::size_t BinaryReader::requireElements(std::uint32_t count, std::size_t elementSize) const {
    if (count > availableBytes() / elementSize) throw StoreError("Not enough bytes available.");
    return count;
}

std::uint8_t BinaryReader::readByte() {
    require(1);
    return bytes_[position_++];
}

bool BinaryReader::readBool() {
    return readByte() != 0;
}

std::uint32_t BinaryReader::readUint32() {
    // Checks all four bytes before using one, so a failed read leaves position_ where it was. The
    // bytes 1, 2, 0, 0 give 513.
    require(4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[position_ + i]} << (8 * i);
    position_ += 4;
    return value;
}

double BinaryReader::readDouble() {
    require(8);
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= std::uint64_t{bytes_[position_ + i]} << (8 * i);
    position_ += 8;
    return std::bit_cast<double>(bits);
}

std::int64_t BinaryReader::readInteger() {
    double value = readDouble();
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (!std::isfinite(value)) throw StoreError("An integer in the box is not a finite number.");
    // Saturate instead of converting out of range, which C++ leaves undefined.
    constexpr double limit = 9223372036854775808.0;  // 2^63
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// The span points into the caller's bytes and is valid only as long as they are.
std::span<const std::uint8_t> BinaryReader::readBytes(std::size_t count) {
    require(count);
    auto bytes = bytes_.subspan(position_, count);
    position_ += count;
    return bytes;
}

std::string BinaryReader::readText(std::size_t count) {
    auto bytes = readBytes(count);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

Key BinaryReader::readKey() {
    switch (readByte()) {
        case 0:
            return Key(readUint32());
        case 1:
            return Key(readText(readByte()));
        default:
            throw StoreError("Unsupported key type. Frame might be corrupted.");
    }
}

Value BinaryReader::readValue() {
    // depth_ counts the readValue calls now open, so that deeply nested lists in a damaged file
    // raise an error before they exhaust the stack.
    if (depth_ >= value_type::maxNesting) throw StoreError("Values are nested too deeply.");
    ++depth_;
    try {
        Value value = readTypedData(readByte());
        --depth_;
        return value;
    } catch (...) {
        // Lowered on failure too, so the depth is still right for a caller that catches the error.
        --depth_;
        throw;
    }
}

// Elements of lists of values grow as they are read rather than by their
// stored count, so a damaged count costs no more memory than the bytes it
// would need.
Value BinaryReader::readTypedData(std::uint8_t type) {
    using namespace value_type;
    switch (type) {
        case null:
            return {};
        case integer:
            return readInteger();
        case real:
            return readDouble();
        case boolean:
            return readBool();
        case text:
            return readText(readUint32());
        case byteList: {
            auto bytes = readBytes(readUint32());
            return Value::Bytes(bytes.begin(), bytes.end());
        }
        case integerList: {
            Value::IntList items(requireElements(readUint32(), 8));
            for (auto& item : items) item = readInteger();
            return items;
        }
        case realList: {
            Value::RealList items(requireElements(readUint32(), 8));
            for (auto& item : items) item = readDouble();
            return items;
        }
        case booleanList: {
            Value::BoolList items(requireElements(readUint32(), 1));
            for (std::size_t i = 0; i < items.size(); ++i) items[i] = readBool();
            return items;
        }
        case textList: {
            // Even an empty text takes 4 bytes, its length field.
            std::size_t count = requireElements(readUint32(), 4);
            Value::TextList items;
            for (std::size_t i = 0; i < count; ++i) items.push_back(readText(readUint32()));
            return items;
        }
        case list: {
            std::size_t count = requireElements(readUint32(), 1);
            Value::List items;
            for (std::size_t i = 0; i < count; ++i) items.push_back(readValue());
            return items;
        }
        case map: {
            std::size_t count = requireElements(readUint32(), 2);
            Value::Map entries;
            for (std::size_t i = 0; i < count; ++i) {
                // The key gets a statement of its own because C++ leaves the order of argument
                // evaluation open, and it must be read before its value.
                Value key = readValue();
                entries.emplace_back(std::move(key), readValue());
            }
            return entries;
        }
        case referenceList: {
            std::uint32_t count = readUint32();
            std::string boxName = readText(readByte());
            // The count precedes the box name but is checked after it, against the bytes left for
            // the keys. The smallest key has 2 bytes: its type and a text length of 0.
            requireElements(count, 2);
            std::vector<Key> keys;
            for (std::uint32_t i = 0; i < count; ++i) keys.push_back(readKey());
            return ReferenceList(std::move(boxName), std::move(keys), directory_);
        }
        case dateTimeWithoutZone:
            return DateTime{.millisecondsSinceEpoch = readInteger(), .isUtc = false, .withoutZone = true};
        case bigInteger: {
            std::string decimal = readText(readByte());
            // The minus sign is skipped for this check only and stays in the result; a lone "-"
            // leaves no digits and throws.
            auto digits = std::string_view(decimal).substr(!decimal.empty() && decimal[0] == '-' ? 1 : 0);
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
                throw StoreError("A big integer in the box is not a decimal number.");
            }
            return BigInteger{std::move(decimal)};
        }
        case dateTime: {
            auto milliseconds = readInteger();
            return DateTime{.millisecondsSinceEpoch = milliseconds, .isUtc = readBool()};
        }
        default:
            if (type >= firstRecord) {
                if (const TypeAdapter* adapter = registry_.adapterForTypeId(type - firstRecord)) {
                    return adapter->read(*this);
                }
            }
            throw StoreError("Cannot read, unknown typeId: " + std::to_string(type) +
                             ". Did you forget to register an adapter?");
    }
}

}  // namespace store
