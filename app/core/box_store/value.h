#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/core/box_store/record.h"
#include "app/core/box_store/reference_list.h"

namespace store {

// Date and time as the store keeps it: milliseconds since 1970-01-01 UTC and
// whether the value is meant in UTC or in local time. withoutZone marks the
// older form (type 16), which is written back only for values read in it.
struct DateTime {
    std::int64_t millisecondsSinceEpoch = 0;
    bool isUtc = true;
    bool withoutZone = false;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// An integer beyond 64 bits, kept as its decimal text.
struct BigInteger {
    std::string decimal;

    friend bool operator==(const BigInteger&, const BigInteger&) = default;
};

// One value of a box: null, a scalar, one of the typed lists, a mixed list, a
// map, a reference list, a date-time, a big integer or a record. Each kind is
// written with its own type byte, so a list of integers reads back as a list
// of integers and 3.0 stays a real.
class Value {
public:
    using Bytes = std::vector<std::uint8_t>;
    using IntList = std::vector<std::int64_t>;
    using RealList = std::vector<double>;
    using BoolList = std::vector<bool>;
    using TextList = std::vector<std::string>;
    using List = std::vector<Value>;
    using Map = std::vector<std::pair<Value, Value>>;
    using Data = std::variant<std::monostate, std::int64_t, double, bool, std::string, Bytes, IntList, RealList,
                              BoolList, TextList, List, Map, ReferenceList, DateTime, BigInteger, RecordPtr>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool value) : data_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T value) : data_(checkedInteger(value)) {}
    Value(double value) : data_(value) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(std::string_view value) : data_(std::string(value)) {}
    Value(const char* value) : data_(std::string(value)) {}
    Value(Bytes value) : data_(std::move(value)) {}
    Value(IntList value) : data_(std::move(value)) {}
    Value(RealList value) : data_(std::move(value)) {}
    Value(BoolList value) : data_(std::move(value)) {}
    Value(TextList value) : data_(std::move(value)) {}
    Value(List value) : data_(std::move(value)) {}
    Value(Map value) : data_(std::move(value)) {}
    Value(ReferenceList value) : data_(std::move(value)) {}
    Value(DateTime value) : data_(value) {}
    Value(BigInteger value) : data_(std::move(value)) {}
    template <std::derived_from<Record> R>
    Value(std::shared_ptr<R> record) : data_(recordData(std::move(record))) {}

    const Data& data() const { return data_; }
    bool isNull() const { return std::holds_alternative<std::monostate>(data_); }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(data_);
    }

    // Typed access; a value of another kind raises a StoreError that names
    // both kinds.
    template <typename T>
    const T& as() const {
        if (auto* value = std::get_if<T>(&data_)) return *value;
        throwWrongKind(kindNameOf(Data(std::in_place_type<T>).index()));
    }
    std::int64_t asInt() const { return as<std::int64_t>(); }
    double asReal() const { return as<double>(); }
    bool asBool() const { return as<bool>(); }
    const std::string& asText() const { return as<std::string>(); }

    // The record as R (or a base of it); a null value gives nullptr.
    template <std::derived_from<Record> R>
    std::shared_ptr<R> asRecord() const {
        if (isNull()) return nullptr;
        if (auto* record = std::get_if<RecordPtr>(&data_)) {
            if (auto typed = std::dynamic_pointer_cast<R>(*record)) return typed;
        }
        throwWrongKind("record");
    }

    // The kind's name for messages: "null", "integer", "text list", "record"...
    std::string kindName() const;

    friend bool operator==(const Value&, const Value&) = default;

private:
    template <std::integral T>
    static std::int64_t checkedInteger(T value) {
        if (!std::in_range<std::int64_t>(value)) throwIntegerRange();
        return static_cast<std::int64_t>(value);
    }
    // A null record pointer is a null value.
    static Data recordData(RecordPtr record);
    static std::string kindNameOf(std::size_t index);
    [[noreturn]] static void throwIntegerRange();
    [[noreturn]] void throwWrongKind(std::string_view expected) const;

    Data data_;
};

}  // namespace store
