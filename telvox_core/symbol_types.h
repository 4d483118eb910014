#pragma once

// Typed descriptions of the exported functions, for code that finds them by
// name (the binding's resolver, tests that load the library): for each row of
// the symbol list a struct of the same name in telvox_core::symbols with the
// symbol's text and its function pointer type.

#include <array>
#include <string_view>
#include <type_traits>

#include "telvox_core/symbols.h"

namespace telvox_core::symbols {

template <typename Function>
struct ArgumentCount;
template <typename Result, typename... Arguments>
struct ArgumentCount<Result (*)(Arguments...)> : std::integral_constant<int, sizeof...(Arguments)> {};

#define TELVOX_CORE_DESCRIBE_FUNCTION(Result, name, arity, Arguments)                   \
    struct name {                                                                     \
        static constexpr std::string_view symbol = #name;                             \
        using Function = Result(*) Arguments;                                         \
    };                                                                                \
    static_assert(ArgumentCount<name::Function>::value == (arity), #name ": arity");
TELVOX_CORE_FUNCTIONS(TELVOX_CORE_DESCRIBE_FUNCTION)
#undef TELVOX_CORE_DESCRIBE_FUNCTION

#define TELVOX_CORE_FUNCTION_NAME(Result, name, arity, Arguments) std::string_view(#name),
#define TELVOX_CORE_DATA_NAME(Type, name) std::string_view(#name),
// Every exported name, functions then data.
inline constexpr auto kExportedNames = std::to_array<std::string_view>(
    {TELVOX_CORE_FUNCTIONS(TELVOX_CORE_FUNCTION_NAME) TELVOX_CORE_DATA(TELVOX_CORE_DATA_NAME)});
#undef TELVOX_CORE_FUNCTION_NAME
#undef TELVOX_CORE_DATA_NAME

}  // namespace telvox_core::symbols
