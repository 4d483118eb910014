#pragma once

// The hash of the PBX API's records: of the record's type and of exactly the
// fields its equality compares, each as that equality compares it (any-value
// fields deeply, nested records by their own hash, lists in order), so that
// equal records hash alike. A record offers it as hashCode(), and std::hash
// of the record is that:
//     std::size_t Abonent::hashCode() const { return recordHash<Abonent>(caller, callerNumber, ...); }
//     template <> struct std::hash<nimbo::Abonent> : nimbo::RecordHasher<nimbo::Abonent> {};

#include <concepts>
#include <cstddef>
#include <functional>
#include <optional>
#include <typeinfo>
#include <vector>

#include "nimbo_api/json.h"
#include "platform/core/hash_combine.h"

namespace nimbo {

template <class T>
concept HashedRecord = requires(const T& record) {
    { record.hashCode() } -> std::same_as<std::size_t>;
};

template <class T>
std::size_t fieldHash(const T& value);
template <HashedRecord T>
std::size_t fieldHash(const T& record);
template <class T>
std::size_t fieldHash(const std::optional<T>& value);
template <class T>
std::size_t fieldHash(const std::vector<T>& values);
inline std::size_t fieldHash(const Json& value) { return hashJson(value); }

// Texts, numbers, flags and enumeration values.
template <class T>
std::size_t fieldHash(const T& value) {
    return std::hash<T>{}(value);
}

template <HashedRecord T>
std::size_t fieldHash(const T& record) {
    return record.hashCode();
}

template <class T>
std::size_t fieldHash(const std::optional<T>& value) {
    return value ? platform::hashCombine(true, fieldHash(*value)) : 0;
}

template <class T>
std::size_t fieldHash(const std::vector<T>& values) {
    std::size_t seed = values.size();
    for (const T& value : values) platform::mixHash(seed, fieldHash(value));
    return seed;
}

template <class Record, class... Fields>
std::size_t recordHash(const Fields&... fields) {
    std::size_t seed = typeid(Record).hash_code();
    (platform::mixHash(seed, fieldHash(fields)), ...);
    return seed;
}

template <HashedRecord Record>
struct RecordHasher {
    std::size_t operator()(const Record& record) const noexcept { return record.hashCode(); }
};

}  // namespace nimbo
