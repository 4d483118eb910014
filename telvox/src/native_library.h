#pragma once

#include <string>

namespace telvox {

// A shared library opened by name, or the symbols of the whole process when
// it cannot be opened: the core may already be in the process, loaded by the
// video plugin that links it. Opening never fails; a missing core shows at
// the first symbol it does not hold. Never closed: the core stays loaded
// until the process ends.
class NativeLibrary {
public:
    static NativeLibrary open(const std::string& name);

    // The address of the named symbol; throws ArgumentError with the loader's
    // message when it is missing.
    void* lookup(const char* symbol) const;

private:
    explicit NativeLibrary(void* library) : library_(library) {}
    void* library_;
};

}  // namespace telvox
