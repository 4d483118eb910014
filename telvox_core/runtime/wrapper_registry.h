#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "telvox_core/abi.h"
#include "telvox_core/runtime/handles.h"

namespace telvox_core {

// One host wrapper per engine object and context, so that the host keeps one
// wrapper for one call however many handles to it it receives. An entry lives
// as long as the handle it was registered with: releasing that handle (which
// the host does when the wrapper dies) drops the entry, so a stale wrapper is
// never handed out.
class WrapperRegistry {
public:
    void remember(const ObjectRef& object, int32_t context, telvox_handle registeredWith, telvox_host_ref wrapper);
    telvox_host_ref find(const ObjectRef& object, int32_t context, telvox_host_ref fallback) const;
    void forgetHandle(telvox_handle handle);

private:
    struct Entry {
        telvox_handle registeredWith;
        telvox_host_ref wrapper;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<ObjectRef, int32_t>, Entry> entries_;
};

WrapperRegistry& wrappers();

}  // namespace telvox_core
