/*
 * Opens a library through the dynamic loader and resolves names in it, turning a missing name into
 * an exception.
 */
#include "telvox/src/native_library.h"

#include <dlfcn.h>

#include "telvox/src/argument_error.h"

namespace telvox {

NativeLibrary NativeLibrary::open(const std::string& name) {
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) library = dlopen(nullptr, RTLD_NOW);
    return NativeLibrary(library);
}

void* NativeLibrary::lookup(const char* symbol) const {
    // Clears any earlier loader error, so the message read after a null dlsym belongs to this
    // look-up.
    dlerror();
    void* address = dlsym(library_, symbol);
    if (address == nullptr) {
        const char* message = dlerror();
        throw ArgumentError(message ? message : std::string("undefined symbol: ") + symbol);
    }
    return address;
}

}  // namespace telvox
