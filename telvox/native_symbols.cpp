#include "telvox/native_symbols.h"

#include <dlfcn.h>
#include <unordered_map>

#include "telvox/errors.h"
#include "telvox/library_context.h"

namespace telvox {

NativeLibrary NativeLibrary::open(const std::string& name) {
    if (void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL)) return NativeLibrary(library, {});
    // The loader's message lives until its next call: kept before dlopen below.
    const char* failure = dlerror();
    std::string reason = failure ? failure : "cannot open " + name;
    return NativeLibrary(dlopen(nullptr, RTLD_NOW), std::move(reason));
}

void* NativeLibrary::lookup(const char* symbol) const {
    dlerror();
    void* address = dlsym(library_, symbol);
    if (address == nullptr) {
        const char* message = dlerror();
        throw ArgumentError(message ? message : std::string("undefined symbol: ") + symbol);
    }
    return address;
}

namespace {

void* lookup(std::string_view symbol) {
    return catchArgumentError([symbol] { return LibraryContext::nativeLibrary().lookup(std::string(symbol).c_str()); });
}

}  // namespace

void* resolveSymbolOnce(std::string_view symbol) {
    // Keyed by the symbol list's own texts, which live as long as the program.
    thread_local std::unordered_map<std::string_view, void*> bound;
    if (const auto it = bound.find(symbol); it != bound.end()) return it->second;
    void* address = lookup(symbol);
    bound.emplace(symbol, address);
    return address;
}

void* resolveSymbolNow(std::string_view symbol) {
    return lookup(symbol);
}

}  // namespace telvox
