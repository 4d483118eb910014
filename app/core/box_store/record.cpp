/*
 * Turns a record's dynamic type into a short class name for messages.
 */
#include "app/core/box_store/record.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace store {

std::string Record::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangled name is malloc memory, or null on failure, which free accepts.
    std::free(demangled);
    if (auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

}  // namespace store
