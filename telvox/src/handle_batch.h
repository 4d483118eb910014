#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox_core/abi.h"

namespace telvox {

// The native handles one operation made or received, released together when
// the batch goes, in the order they were added, whether the operation
// succeeded or threw.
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

    // Binds the release first and only then obtains the handle, so that no
    // handle exists that the batch could not release.
    template <typename ReleaseSymbol, typename Obtain>
    telvox_handle take(Obtain obtain) {
        const Release release = boundOnce<ReleaseSymbol>();
        return add(obtain(), release);
    }

    telvox_handle text(std::string_view value) {
        return take<sym::telvox_std_string_release_handle>([value] { return stringToFfi(value); });
    }

private:
    std::vector<std::pair<telvox_handle, Release>> handles_;
};

}  // namespace telvox
