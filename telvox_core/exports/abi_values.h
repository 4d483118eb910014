#pragma once

// Conversions between the C interface's values and the core's own, shared by
// every export. `operation` names the export in reports about bad handles.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "telvox_core/abi.h"
#include "telvox_core/runtime/handle_table.h"

namespace telvox_core {

inline telvox_handle newString(std::string value) {
    return handles().make<StringHandle>(std::move(value));
}

template <typename Record>
telvox_handle newRecord(Record value) {
    return handles().make<RecordHandle<Record>>(std::move(value));
}

template <typename Element>
telvox_handle newList(std::vector<Element> items) {
    return handles().make<ListHandle<Element>>(std::move(items));
}

inline telvox_handle newObject(ObjectRef object) {
    return object ? handles().make<ObjectHandle>(std::move(object)) : nullptr;
}

inline uint8_t abiFlag(bool value) {
    return value ? 1 : 0;
}

inline std::string stringArgument(telvox_handle handle, std::string_view operation) {
    const auto* found = handles().find<StringHandle>(handle, operation);
    return found ? found->value : std::string();
}

inline std::optional<int32_t> nullableIntArgument(telvox_handle handle, std::string_view operation) {
    if (handle == nullptr) return std::nullopt;
    const auto* found = handles().find<NullableIntHandle>(handle, operation);
    return found ? std::optional<int32_t>(found->value) : std::nullopt;
}

template <typename Record>
Record recordArgument(telvox_handle handle, std::string_view operation) {
    const auto* found = handles().find<RecordHandle<Record>>(handle, operation);
    return found ? found->value : Record{};
}

template <typename Element>
std::vector<Element> listArgument(telvox_handle handle, std::string_view operation) {
    const auto* found = handles().find<ListHandle<Element>>(handle, operation);
    return found ? *found->items : std::vector<Element>{};
}

// The object behind an object handle of the expected class, or the empty reference.
ObjectRef objectArgument(telvox_handle handle, ObjectClass expected, std::string_view operation);

// Makes the receiver described by a callback proxy the one that gets the
// engine's events.
void registerReceiver(telvox_handle proxy, std::string_view operation);

// A record field as its getter hands it out: texts, nested records and lists
// as new handles, numbers as they are.
template <typename Field>
auto fieldToAbi(const Field& field) {
    if constexpr (std::is_same_v<Field, std::string>) {
        return newString(field);
    } else if constexpr (std::is_arithmetic_v<Field>) {
        return field;
    } else if constexpr (requires { typename Field::value_type; }) {
        return newList(field);
    } else {
        return newRecord(field);
    }
}

}  // namespace telvox_core
