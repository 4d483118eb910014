#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "telvox/native_symbols.h"
#include "telvox/native_values.h"
#include "telvox_core/abi.h"

// The core's objects as the binding holds them: the tokens of app objects
// handed to the core, the wrappers of core objects, and the parts of the
// operations called on them.

namespace telvox {

// The token that identifies an app object handed to the core (the callback
// receiver): the same for the same object on this thread, distinct between
// objects alive at the same time. The map holds no reference to the object;
// the object forgets its token when its life ends.
uint64_t getObjectToken(const void* object);
bool hasObjectToken(const void* object);
void forgetObjectToken(const void* object);

// Base of every wrapper of a core object (endpoint, account, call, device
// managers). The wrapper owns its handle and releases it once, when its life
// ends; that release is also what drops it from the core's wrapper registry.
// Wrappers belong to the thread that made them.
class NativeBase : public std::enable_shared_from_this<NativeBase> {
public:
    using Release = void (*)(telvox_handle);

    NativeBase(telvox_handle handle, Release release) : handle_(handle), release_(release) {}
    NativeBase(const NativeBase&) = delete;
    NativeBase& operator=(const NativeBase&) = delete;
    virtual ~NativeBase() { release_(handle_); }

    telvox_handle handle() const { return handle_; }

private:
    telvox_handle handle_;
    Release release_;
};

// Enters a wrapper in the core's registry for this thread's context.
void cacheInstance(telvox_handle handle, NativeBase* wrapper);
// The wrapper registered for the handle's object on this thread, or null.
NativeBase* getCachedInstance(telvox_handle handle);

// The handle symbols of a wrapper class, named after its class:
//   TELVOX_NATIVE_CLASS_SYMBOLS(Call) in the body of the Call wrapper.
#define TELVOX_NATIVE_CLASS_SYMBOLS(Class)                                        \
    using CopyHandle = ::telvox::sym::telvox_pjproject_binds_##Class##_copy_handle; \
    using ReleaseHandle = ::telvox::sym::telvox_pjproject_binds_##Class##_release_handle; \
    using RegisterFinalizer = ::telvox::sym::telvox_pjproject_binds_##Class##_register_finalizer

// A new wrapper owning `handle` (a fresh handle the wrapper adopts: a `make`
// result or a copy), entered in the registry with its finalizer.
template <typename Wrapper>
std::shared_ptr<Wrapper> adoptNativeObject(telvox_handle handle) {
    auto wrapper = std::make_shared<Wrapper>(handle);
    const int32_t context = LibraryContext::contextId();
    cacheInstance(handle, wrapper.get());
    boundOnce<typename Wrapper::RegisterFinalizer>()(handle, context, static_cast<NativeBase*>(wrapper.get()));
    return wrapper;
}

// The wrapper of the object a handle refers to: the one this thread already
// has, or a new one over a copy of the handle. The handle itself stays with
// its holder, who releases it whatever happens here.
template <typename Wrapper>
std::shared_ptr<Wrapper> wrapperFromNative(telvox_handle handle) {
    if (handle == nullptr) throw StateError("Expected non-null value.");
    if (auto* cached = dynamic_cast<Wrapper*>(getCachedInstance(handle))) {
        if (auto alive = cached->weak_from_this().lock()) return std::static_pointer_cast<Wrapper>(alive);
    }
    return adoptNativeObject<Wrapper>(boundOnce<typename Wrapper::CopyHandle>()(handle));
}

// The parts of one generated operation: its arguments made for the call and
// released after it in argument order, and its result converted and released
// on every path.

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
