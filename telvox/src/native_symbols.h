#pragma once

// Finding the core's entry points by name. Handles, records, strings, lists,
// the callback queue and the wrapper registry are bound once per thread; the
// handshake and the class operations are looked up anew at every call.

#include <string>
#include <string_view>

#include "telvox/src/argument_error.h"
#include "telvox_core/symbol_types.h"

namespace telvox {

namespace sym = telvox_core::symbols;

inline constexpr std::string_view kResolveFailure =
    "Failed to resolve an FFI function. Perhaps `LibraryContext.init()` was not called.\n";

// Runs a lookup; a missing symbol becomes an ArgumentError that says so.
template <typename Lookup>
auto catchArgumentError(Lookup lookup) {
    try {
        return lookup();
    } catch (const ArgumentError& error) {
        throw ArgumentError(std::string(kResolveFailure) + error.what());
    }
}

void* resolveSymbolOnce(std::string_view symbol);
void* resolveSymbolNow(std::string_view symbol);

// A failed binding is not remembered: the next use looks the name up again.
template <typename Symbol>
typename Symbol::Function boundOnce() {
    return reinterpret_cast<typename Symbol::Function>(resolveSymbolOnce(Symbol::symbol));
}

template <typename Symbol>
typename Symbol::Function lookedUpNow() {
    return reinterpret_cast<typename Symbol::Function>(resolveSymbolNow(Symbol::symbol));
}

}  // namespace telvox
