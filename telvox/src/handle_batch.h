#pragma once

#include <utility>
#include <vector>

#include "telvox_core/abi.h"

namespace telvox {

// The native handles one operation made or received, released together when
// the batch goes, in the order they were added, whether the operation
// succeeded or threw. Release functions are bound when a handle is added, so
// releasing cannot fail.
class HandleBatch {
public:
    using Release = void (*)(telvox_handle);

    HandleBatch() = default;
    HandleBatch(const HandleBatch&) = delete;
    HandleBatch& operator=(const HandleBatch&) = delete;
    ~HandleBatch() {
        for (const auto& [handle, release] : handles_) release(handle);
    }

    telvox_handle add(telvox_handle handle, Release release) {
        handles_.emplace_back(handle, release);
        return handle;
    }

private:
    std::vector<std::pair<telvox_handle, Release>> handles_;
};

}  // namespace telvox
