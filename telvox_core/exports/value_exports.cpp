// Strings, nullable integers and the registry of host wrappers.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/host_bridge.h"
#include "telvox_core/runtime/callback_queues.h"
#include "telvox_core/runtime/wrapper_registry.h"

using namespace telvox_core;

telvox_handle telvox_std_string_create_handle(const char* text) {
    // Building a std::string from a null pointer is undefined, so null becomes an empty string.
    // Text ends at its first zero byte.
    return newString(text ? std::string(text) : std::string());
}

// The pointer leads into the handle's own string and dies with it, so the host must copy the text
// before releasing the handle. A bad handle gives "" and not null.
const char* telvox_std_string_get_value(telvox_handle string) {
    const auto* found = handles().find<StringHandle>(string, __func__);
    return found ? found->value.c_str() : "";
}

void telvox_std_string_release_handle(telvox_handle string) {
    handles().release<StringHandle>(string, __func__);
}

telvox_handle telvox_Int_create_handle_nullable(int32_t value) {
    return handles().make<NullableIntHandle>(value);
}

int32_t telvox_Int_get_value_nullable(telvox_handle value) {
    const auto* found = handles().find<NullableIntHandle>(value, __func__);
    // 0 is also a legal stored value, so it doesn't prove a bad handle.
    return found ? found->value : 0;
}

void telvox_Int_release_handle_nullable(telvox_handle value) {
    handles().release<NullableIntHandle>(value, __func__);
}

// The object itself is the key, along with the context, so another handle to the same object finds
// this wrapper too.
void telvox_cache_hostvm_handle(telvox_handle object, int32_t context, telvox_host_ref wrapper) {
    if (const auto* found = handles().find<ObjectHandle>(object, __func__)) {
        wrappers().remember(found->object, context, object, wrapper);
    }
}

// The host asks without naming its context: the answer is the wrapper
// registered by the context that the calling thread opened.
telvox_host_ref telvox_get_cached_hostvm_handle(telvox_handle object, telvox_host_ref fallback) {
    const auto* found = handles().find<ObjectHandle>(object, __func__);
    const int32_t context = CallbackQueues::currentContext();
    // Context 0 means the calling thread has opened none, so there is no registration to search.
    if (!found || context == 0) return fallback;
    return wrappers().find(found->object, context, fallback);
}

// Starts out empty, so frames are dropped until a receiver is assigned.
telvox_host_bridge host_bridge;
