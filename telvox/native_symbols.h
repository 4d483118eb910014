#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "telvox/errors.h"
#include "telvox_core/symbol_types.h"

// The core's library and finding its entry points by name. Handles, records, strings, lists,
// the callback queue and the wrapper registry are bound once per thread; the
// handshake and the class operations are looked up anew at every call.

namespace telvox {

// A shared library opened by name, or the symbols of the whole process when
// it cannot be opened: the core may already be in the process, loaded by the
// video plugin that links it. Opening never fails; a missing core shows at
// the first symbol it does not hold, and openFailure keeps the loader's
// reason. Never closed: the core stays loaded until the process ends.
class NativeLibrary {
public:
    static NativeLibrary open(const std::string& name);

    // The address of the named symbol; throws ArgumentError with the loader's
    // message when it is missing.
    void* lookup(const char* symbol) const;

    // Why the named library could not be opened, when the process's symbols
    // stand in for it; "" when it was opened.
    const std::string& openFailure() const { return openFailure_; }

private:
    NativeLibrary(void* library, std::string openFailure)
        : library_(library), openFailure_(std::move(openFailure)) {}
    void* library_;
    std::string openFailure_;
};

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
