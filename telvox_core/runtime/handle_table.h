#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "telvox_core/abi.h"
#include "telvox_core/runtime/handles.h"

namespace telvox_core {

// Every handle that is alive. A handle the host got wrong (null where an
// object is due, released twice, of another type) is reported and answered
// with a neutral value instead of being dereferenced: a fault in the host must
// not become memory corruption in the core.
class HandleTable {
public:
    telvox_handle adopt(std::unique_ptr<Handle> handle);

    template <typename T, typename... Args>
    telvox_handle make(Args&&... args) {
        return adopt(std::make_unique<T>(std::forward<Args>(args)...));
    }

    // The live handle as a T, or nullptr (reported) when it is not one.
    template <typename T>
    T* find(telvox_handle handle, std::string_view operation) {
        Handle* found = lookup(handle, operation);
        if (!found) return nullptr;
        if (auto* typed = dynamic_cast<T*>(found)) return typed;
        reportWrongType(*found, operation);
        return nullptr;
    }

    // Frees a T handle; null is accepted and does nothing.
    template <typename T>
    void release(telvox_handle handle, std::string_view operation) {
        if (handle == nullptr) return;
        if (find<T>(handle, operation)) erase(handle);
    }

    // Told of every release, outside the table's lock (the fake core keeps
    // the order of releases with it).
    using ReleaseObserver = std::function<void(const Handle& released)>;
    void setReleaseObserver(ReleaseObserver observer);

    std::size_t liveCount() const;
    // Releases so far, by type name ("CallInfo", "std_string", "Call"...).
    std::map<std::string, std::size_t> releaseCounts() const;

private:
    Handle* lookup(telvox_handle handle, std::string_view operation);
    void reportWrongType(const Handle& found, std::string_view operation) const;
    void erase(telvox_handle handle);

    mutable std::mutex mutex_;
    std::unordered_map<const void*, std::unique_ptr<Handle>> live_;
    std::map<std::string, std::size_t> released_;
    ReleaseObserver observer_;
};

HandleTable& handles();

}  // namespace telvox_core
