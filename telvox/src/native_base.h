#pragma once

#include <memory>

#include "telvox/src/library_context.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/state_error.h"
#include "telvox_core/abi.h"

namespace telvox {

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

}  // namespace telvox
