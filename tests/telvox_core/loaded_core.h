#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "telvox_core/symbol_types.h"

// libtelvox_core.so opened by path, as the binding opens it, with its
// functions found by name and typed from the symbol list.
class LoadedCore {
public:
    explicit LoadedCore(const std::string& path) : library_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedCore() {
        if (library_) dlclose(library_);
    }
    LoadedCore(const LoadedCore&) = delete;
    LoadedCore& operator=(const LoadedCore&) = delete;

    bool loaded() const { return library_ != nullptr; }

    template <typename Symbol>
    typename Symbol::Function get() const {
        auto* found = dlsym(library_, Symbol::symbol.data());
        EXPECT_NE(found, nullptr) << Symbol::symbol;
        return reinterpret_cast<typename Symbol::Function>(found);
    }

    // One of the core's exported data objects.
    template <typename T>
    T* data(const char* name) const {
        auto* found = dlsym(library_, name);
        EXPECT_NE(found, nullptr) << name;
        return static_cast<T*>(found);
    }

private:
    void* library_;
};
