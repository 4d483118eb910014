#pragma once

// Types of the SIP core's C interface, shared by the core, the fake core of
// the tests and the binding. The functions themselves are listed in
// telvox_core/symbols.h.

#include <cstdint>

extern "C" {

// Every object, record, list, iterator, string and nullable integer crosses
// as an opaque handle. Its receiver owns it and gives it back exactly once
// with the matching release function; releases accept a null handle.
typedef void* telvox_handle;

// A reference to an object of the host (a wrapper or the callback receiver).
// The core stores and returns it but never dereferences it.
typedef void* telvox_host_ref;

// The handshake: the host describes the interface it was built against and
// the core accepts only its own version. `size` lets later versions append
// fields without breaking older hosts.
#define TELVOX_CORE_ABI_VERSION 2u
typedef struct telvox_host_abi {
    uint32_t version;
    uint32_t size;
    // How long telvox_library_wait_for_callbacks blocks before it reports a
    // time-out; 0 keeps the core's default of one second.
    uint32_t wait_timeout_ms;
} telvox_host_abi;

// telvox_library_wait_for_callbacks results.
#define TELVOX_WAIT_STOPPED 0
#define TELVOX_WAIT_HAS_INCOMING 1
#define TELVOX_WAIT_TIMED_OUT 2

// The twelve entries of the callback proxy, in proxy order. Each returns 0
// when the host handled the event and TELVOX_CALLBACK_FAILED otherwise. The
// host owns (and releases) every handle it receives.
#define TELVOX_CALLBACK_OK 0
#define TELVOX_CALLBACK_FAILED 255
typedef uint8_t (*telvox_endpoint_ready_fn)(telvox_host_ref receiver);
typedef uint8_t (*telvox_on_reg_state_fn)(telvox_host_ref receiver, telvox_handle param, telvox_handle account,
                                          telvox_handle accountInfo);
typedef uint8_t (*telvox_on_call_state_fn)(telvox_host_ref receiver, telvox_handle call, telvox_handle callInfo);
typedef uint8_t (*telvox_on_video_format_changed_fn)(telvox_host_ref receiver, int32_t windowId,
                                                     telvox_handle event);
typedef uint8_t (*telvox_on_media_state_fn)(telvox_host_ref receiver, telvox_handle call, telvox_handle callInfo);
typedef uint8_t (*telvox_on_buddy_state_change_fn)(telvox_host_ref receiver, telvox_handle buddyInfo);
typedef uint8_t (*telvox_on_buddy_notify_fn)(telvox_host_ref receiver, telvox_handle buddyInfo,
                                             telvox_handle param);
typedef uint8_t (*telvox_on_call_transfer_status_fn)(telvox_host_ref receiver, telvox_handle callInfo,
                                                     telvox_handle param);
typedef uint8_t (*telvox_new_transferring_call_fn)(telvox_host_ref receiver, telvox_handle callInfo,
                                                   telvox_handle call);
typedef uint8_t (*telvox_new_replaced_call_fn)(telvox_host_ref receiver, telvox_handle callInfo,
                                               telvox_handle call);
typedef uint8_t (*telvox_on_call_media_transport_state_fn)(telvox_host_ref receiver, telvox_handle callInfo,
                                                           telvox_handle param);
typedef uint8_t (*telvox_on_instant_message_fn)(telvox_host_ref receiver, telvox_handle param);

}  // extern "C"

// The exported data slot `host_bridge`, through which the core hands video
// frames to the video plugin; defined in telvox_core/host_bridge.h.
class telvox_host_bridge;
