// Handles of the engine's classes and the callback proxy.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/runtime/diagnostics.h"
#include "telvox_core/runtime/wrapper_registry.h"

using namespace telvox_core;

// The host releases a wrapper's handle itself when the wrapper's life ends;
// that release is also what drops the wrapper from the registry, so
// registering the finalizer only checks the handle.
#define TELVOX_CORE_DEFINE_CLASS_HANDLES(unused, Class)                                                      \
    telvox_handle telvox_pjproject_binds_##Class##_copy_handle(telvox_handle object) {                       \
        return newObject(objectArgument(object, ObjectClass::Class, __func__));                             \
    }                                                                                                        \
    void telvox_pjproject_binds_##Class##_release_handle(telvox_handle object) {                             \
        if (object == nullptr || !objectArgument(object, ObjectClass::Class, __func__)) return;             \
        wrappers().forgetHandle(object);                                                                     \
        handles().release<ObjectHandle>(object, __func__);                                                   \
    }                                                                                                        \
    void telvox_pjproject_binds_##Class##_register_finalizer(telvox_handle object, int32_t, telvox_host_ref) { \
        objectArgument(object, ObjectClass::Class, __func__);                                                \
    }
// Each copy is a further handle to the same object and needs its own release. Release accepts null
// quietly, and a handle of another class is left alone. The registry forgets the handle before it
// is released, so that no entry is left naming a handle that is already gone.
TELVOX_CORE_CLASSES(TELVOX_CORE_DEFINE_CLASS_HANDLES, unused)

telvox_handle telvox_pjproject_binds_AppStateInterface_create_proxy(
    uint64_t token, int32_t context, telvox_host_ref receiver, telvox_endpoint_ready_fn endpointReady,
    telvox_on_reg_state_fn onRegState, telvox_on_call_state_fn onCallState,
    telvox_on_video_format_changed_fn onVideoFormatChanged, telvox_on_media_state_fn onMediaState,
    telvox_on_buddy_state_change_fn onBuddyStateChange, telvox_on_buddy_notify_fn onBuddyNotify,
    telvox_on_call_transfer_status_fn onCallTransferStatus, telvox_new_transferring_call_fn newTransferringCall,
    telvox_new_replaced_call_fn newReplacedCall, telvox_on_call_media_transport_state_fn onCallMediaTransportState,
    telvox_on_instant_message_fn onInstantMessage) {
    // The values are matched to the fields by position, so this list has to follow the field order
    // of Receiver. Two entries of the same function type could be swapped without the compiler
    // noticing.
    const Receiver described{token, context, receiver, endpointReady, onRegState, onCallState,
                             onVideoFormatChanged, onMediaState, onBuddyStateChange, onBuddyNotify,
                             onCallTransferStatus, newTransferringCall, newReplacedCall,
                             onCallMediaTransportState, onInstantMessage};
    // All twelve callbacks are tested, so code that later uses the receiver can call any of them
    // without a null check; a new callback has to be added here too. The token, context and
    // receiver reference are taken as they come.
    if (!endpointReady || !onRegState || !onCallState || !onVideoFormatChanged || !onMediaState ||
        !onBuddyStateChange || !onBuddyNotify || !onCallTransferStatus || !newTransferringCall ||
        !newReplacedCall || !onCallMediaTransportState || !onInstantMessage) {
        reportProblem(std::string(__func__) + ": every callback entry is required");
        return nullptr;
    }
    // Shared and const: whoever else holds the pointer keeps the receiver alive after the proxy
    // handle is released, and nobody can change it while another thread reads it.
    return handles().make<ProxyHandle>(std::make_shared<const Receiver>(described));
}

// Drops the proxy handle only. It does not call clearReceiver, so ending delivery is a separate
// step made through clearAppState.
void telvox_pjproject_binds_AppStateInterface_release_handle(telvox_handle proxy) {
    handles().release<ProxyHandle>(proxy, __func__);
}
