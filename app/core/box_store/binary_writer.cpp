/*
 * Encodes keys and typed values into one growing buffer, in the layout that BinaryReader expects.
 * writeValue guards the nesting depth and calls writeTypedData, which writes a type byte and then
 * the content; plain lists and maps come back to writeValue for their items, and a record's
 * adapter writes its content through this same writer. Bytes written before an error stay in the
 * buffer, so after a failed call it may end in an incomplete value. The registry is held by
 * reference and must outlive the writer.
 */
#include "app/core/box_store/binary_writer.h"

#include <bit>
#include <cstring>
#include <limits>

#include "app/core/box_store/store_error.h"
#include "app/core/box_store/type_registry.h"
#include "app/core/box_store/value_type.h"

namespace store {

namespace {

constexpr std::size_t initialCapacity = 4096;

// Joins several lambdas into one visitor: the using declaration puts their call operators into one
// overload set, from which std::visit picks by the type held.
template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

BinaryWriter::BinaryWriter(const TypeRegistry& registry) : registry_(registry) {
    buffer_.reserve(initialCapacity);
}

void BinaryWriter::writeByte(std::uint8_t byte) {
    buffer_.push_back(byte);
}

void BinaryWriter::writeBool(bool value) {
    writeByte(value ? 1 : 0);
}

void BinaryWriter::writeUint32(std::uint32_t value) {
    // Lowest byte first: 513 becomes 1, 2, 0, 0.
    for (int shift = 0; shift < 32; shift += 8) writeByte(static_cast<std::uint8_t>(value >> shift));
}

void BinaryWriter::writeDouble(double value) {
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) writeByte(static_cast<std::uint8_t>(bits >> shift));
}

void BinaryWriter::writeBytes(std::span<const std::uint8_t> bytes) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void BinaryWriter::writeText(std::string_view text) {
    writeCount(text.size());
    writeBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void BinaryWriter::writeKey(const Key& key) {
    if (key.isInteger()) {
        writeByte(0);
        writeUint32(key.integer());
        return;
    }
    const auto& text = key.text();
    writeByte(1);
    // The length field is a single byte, so this relies on the key's text having at most 255
    // bytes; the cast would keep only the low byte of a longer length.
    writeByte(static_cast<std::uint8_t>(text.size()));
    writeBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// The four bytes must have been written before, as a placeholder for instance: at() throws
// std::out_of_range for a position behind the end and does not grow the buffer.
void BinaryWriter::patchUint32(std::size_t position, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer_.at(position + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void BinaryWriter::writeCount(std::size_t count) {
    // Tested before the cast, which would silently drop the high bits of a larger count.
    if (count > std::numeric_limits<std::uint32_t>::max()) throw StoreError("A value holds too many elements.");
    writeUint32(static_cast<std::uint32_t>(count));
}

void BinaryWriter::writeValue(const Value& value) {
    // The reader has the same limit, so a value nested more deeply could not be read back.
    if (depth_ >= value_type::maxNesting) throw StoreError("Values are nested too deeply.");
    ++depth_;
    try {
        writeTypedData(value.data());
    } catch (...) {
        --depth_;
        throw;
    }
    --depth_;
}

void BinaryWriter::writeTypedData(const Value::Data& data) {
    using namespace value_type;
    std::visit(
        Overloaded{
            [&](std::monostate) { writeByte(null); },
            [&](std::int64_t v) {
                // Integers travel as doubles; beyond 2^53 they lose precision.
                writeByte(integer);
                writeDouble(static_cast<double>(v));
            },
            [&](double v) {
                writeByte(real);
                writeDouble(v);
            },
            [&](bool v) {
                writeByte(boolean);
                writeBool(v);
            },
            [&](const std::string& v) {
                writeByte(text);
                writeText(v);
            },
            [&](const Value::Bytes& v) {
                writeByte(byteList);
                writeCount(v.size());
                writeBytes(v);
            },
            [&](const Value::IntList& v) {
                // One type byte covers the whole typed list and its items follow bare, 8 bytes
                // each; the items of a plain list go through writeValue and carry a type byte
                // each.
                writeByte(integerList);
                writeCount(v.size());
                for (auto item : v) writeDouble(static_cast<double>(item));
            },
            [&](const Value::RealList& v) {
                writeByte(realList);
                writeCount(v.size());
                for (auto item : v) writeDouble(item);
            },
            [&](const Value::BoolList& v) {
                writeByte(booleanList);
                writeCount(v.size());
                for (bool item : v) writeBool(item);
            },
            [&](const Value::TextList& v) {
                writeByte(textList);
                writeCount(v.size());
                for (const auto& item : v) writeText(item);
            },
            [&](const Value::List& v) {
                writeByte(list);
                writeCount(v.size());
                for (const auto& item : v) writeValue(item);
            },
            [&](const Value::Map& v) {
                writeByte(map);
                writeCount(v.size());
                for (const auto& [key, item] : v) {
                    writeValue(key);
                    writeValue(item);
                }
            },
            [&](const ReferenceList& v) {
                // Tested before the first byte of the list is written, because the name's length
                // must fit in one byte.
                if (v.boxName().size() > 255) throw StoreError("Box names are at most 255 characters long.");
                writeByte(referenceList);
                writeCount(v.keys().size());
                writeByte(static_cast<std::uint8_t>(v.boxName().size()));
                writeBytes({reinterpret_cast<const std::uint8_t*>(v.boxName().data()), v.boxName().size()});
                for (const auto& key : v.keys()) writeKey(key);
            },
            [&](const DateTime& v) {
                // A date without a zone has its own type byte and no UTC flag, so it takes 9 bytes
                // where other dates take 10.
                writeByte(v.withoutZone ? dateTimeWithoutZone : dateTime);
                writeDouble(static_cast<double>(v.millisecondsSinceEpoch));
                if (!v.withoutZone) writeBool(v.isUtc);
            },
            [&](const BigInteger& v) {
                // A minus sign counts towards the 255, since the length byte covers the whole
                // text.
                if (v.decimal.size() > 255) throw StoreError("A big integer has at most 255 digits in a box.");
                writeByte(bigInteger);
                writeByte(static_cast<std::uint8_t>(v.decimal.size()));
                writeBytes({reinterpret_cast<const std::uint8_t*>(v.decimal.data()), v.decimal.size()});
            },
            [&](const RecordPtr& v) {
                const TypeAdapter* adapter = registry_.adapterFor(*v);
                if (!adapter) {
                    throw StoreError("Cannot write, unknown type: " + v->typeName() +
                                     ". Did you forget to register an adapter?");
                }
                // The offset keeps adapter ids apart from the built-in types below firstRecord;
                // the reader subtracts it again to find the adapter.
                writeByte(static_cast<std::uint8_t>(firstRecord + adapter->typeId()));
                adapter->write(*this, *v);
            },
        },
        data);
}

}  // namespace store
