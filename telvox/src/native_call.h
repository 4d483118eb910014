#pragma once

// The parts of one generated operation: its arguments made for the call and
// released after it in argument order, and its result converted and released
// on every path.

#include <memory>
#include <string>
#include <string_view>

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_base.h"
#include "telvox/src/native_flag.h"
#include "telvox/src/native_strings.h"
#include "telvox_core/abi.h"

namespace telvox {

// The handles made for one call's arguments; each is added as its argument
// is converted, so they are released in argument order.
class CallArguments {
public:
    telvox_handle text(std::string_view value) { return made_.text(value); }

    // A record handle built for the call.
    template <typename ReleaseSymbol, typename Build>
    telvox_handle record(Build build) {
        return made_.take<ReleaseSymbol>(build);
    }

    // A copy of a wrapper's handle: the core gets a handle of its own.
    template <typename Wrapper>
    telvox_handle copyOf(const Wrapper& wrapper) {
        return made_.take<typename Wrapper::ReleaseHandle>(
            [&] { return boundOnce<typename Wrapper::CopyHandle>()(wrapper.handle()); });
    }

    // The absent nullable integer: a null handle, released all the same.
    telvox_handle absentInt() {
        return made_.take<sym::telvox_Int_release_handle_nullable>([] { return telvox_handle{nullptr}; });
    }

private:
    HandleBatch made_;
};

// A text result: decoded, then its handle released.
template <typename Obtain>
std::string textResult(Obtain obtain) {
    HandleBatch received;
    return stringFromFfi(received.take<sym::telvox_std_string_release_handle>(obtain));
}

// A record or list result: read with `read`, then its handle released, also
// when reading failed.
template <typename ReleaseSymbol, typename Obtain, typename Read>
auto handleResult(Obtain obtain, Read read) {
    HandleBatch received;
    return read(received.take<ReleaseSymbol>(obtain));
}

// An object result: the thread's wrapper of that object; the handle received
// is released in every case.
template <typename Wrapper, typename Obtain>
std::shared_ptr<Wrapper> wrapperResult(Obtain obtain) {
    return handleResult<typename Wrapper::ReleaseHandle>(obtain, wrapperFromNative<Wrapper>);
}

}  // namespace telvox
