/*
 * Declares no functions itself: its macros hand every exported function to a macro X that the
 * includer supplies. TELVOX_CORE_FUNCTIONS passes X down through the group macros, which either
 * call it on rows written out in full or go through a generator that pastes a record, field or
 * class name into the symbol first. symbol_types.h expands the list twice, once for a struct per
 * function and once for the array of names. Rows have no separator between them, so X must bring
 * its own semicolon or comma. Functions are found by these names, so a changed spelling is a
 * changed interface.
 */
#pragma once

// The one list of everything libtelvox_core.so exports. The core, the fake
// core of the tests and the binding's resolver are all generated from it, so
// the two sides cannot drift apart.
//
// Each function row is X(result, name, arity, (argument types)). Rows that
// follow a pattern are spelt once per class or record and expanded here; the
// resulting names are:
//   telvox_pjproject_binds_<Class>_{copy_handle,release_handle,register_finalizer}
//   telvox_pjproject_binds_<Record>_release_handle
//   telvox_pjproject_binds_<Record>_get_field_<field>
//   telvox_telvox_coreListOf_pjproject_binds_<Record>_<list operation>
//
// Groups, by who implements them:
//   TELVOX_CORE_LIBRARY_FUNCTIONS  handshake and callback queues
//   TELVOX_CORE_RUNTIME_FUNCTIONS  strings, nullable integers, wrapper registry,
//                                  lists, records, handles of classes, the proxy
//   TELVOX_CORE_OPERATIONS         operations of the engine's classes
// The binding looks the operations and the handshake up at every call and
// binds everything else once per thread.

#include "telvox_core/abi.h"

// The argument types sit in their own parentheses so that their commas do not split them into
// further macro arguments, and so that X can use them directly as a parameter list: the first row
// yields int32_t(*)(const telvox_host_abi*). Notes between rows have to be block comments, because
// continued lines are joined before comments are removed and a // would swallow the rest of the
// macro. Every row but the last ends in a backslash, so a row appended at the end needs one added
// to the row before it.
#define TELVOX_CORE_LIBRARY_FUNCTIONS(X)                                                  \
    X(int32_t, telvox_hostvm_dl_initialize, 1, (const telvox_host_abi*))                  \
    X(int32_t, telvox_library_callbacks_queue_init, 1, (uint8_t))                         \
    X(uint8_t, telvox_library_wait_for_callbacks, 1, (int32_t))                           \
    X(void, telvox_library_execute_callbacks, 1, (int32_t))                               \
    /* Ends the waits of a context (they answer TELVOX_WAIT_STOPPED) so that the   */     \
    /* host can join its waiter threads before it unloads the core.               */     \
    X(void, telvox_library_stop_callbacks, 1, (int32_t))

// Texts and nullable integers cross the interface as handles, with StringHandle and
// NullableIntHandle as their counterparts in handles.h. Each kind has its own create, read and
// release rows, and the suffixes differ: the string release ends in _release_handle, the integer
// one in _release_handle_nullable. The last two rows belong to the wrapper cache. Storing a
// wrapper takes the handle, a context id and the host reference, hence arity 3; the lookup takes a
// handle and a host reference but no context id, hence arity 2.
#define TELVOX_CORE_VALUE_FUNCTIONS(X)                                                    \
    X(telvox_handle, telvox_std_string_create_handle, 1, (const char*))                   \
    X(const char*, telvox_std_string_get_value, 1, (telvox_handle))                       \
    X(void, telvox_std_string_release_handle, 1, (telvox_handle))                         \
    X(telvox_handle, telvox_Int_create_handle_nullable, 1, (int32_t))                     \
    X(int32_t, telvox_Int_get_value_nullable, 1, (telvox_handle))                         \
    X(void, telvox_Int_release_handle_nullable, 1, (telvox_handle))                       \
    X(void, telvox_cache_hostvm_handle, 3, (telvox_handle, int32_t, telvox_host_ref))     \
    X(telvox_host_ref, telvox_get_cached_hostvm_handle, 2, (telvox_handle, telvox_host_ref))

// Spelt out rather than generated, as these rows differ from those of the record lists: the host
// can create an integer list and insert into it, and iterator_get returns the int32_t itself,
// which leaves no handle to release per element. The iterator is a handle of its own with its own
// release row. ListIteratorHandle names its type ListOf_Int_iterator, which is the part of the
// symbol before _release_handle. iterator_is_valid takes two handles of the same C type, so the
// compiler does not notice them being swapped.
#define TELVOX_CORE_INT_LIST_FUNCTIONS(X)                                                         \
    X(telvox_handle, telvox_telvox_coreListOf_Int_create_handle, 0, ())                           \
    X(void, telvox_telvox_coreListOf_Int_insert, 2, (telvox_handle, int32_t))                     \
    X(telvox_handle, telvox_telvox_coreListOf_Int_iterator, 1, (telvox_handle))                   \
    X(int8_t, telvox_telvox_coreListOf_Int_iterator_is_valid, 2, (telvox_handle, telvox_handle))  \
    X(int32_t, telvox_telvox_coreListOf_Int_iterator_get, 1, (telvox_handle))                     \
    X(void, telvox_telvox_coreListOf_Int_iterator_increment, 1, (telvox_handle))                  \
    X(void, telvox_telvox_coreListOf_Int_iterator_release_handle, 1, (telvox_handle))             \
    X(void, telvox_telvox_coreListOf_Int_release_handle, 1, (telvox_handle))

// Records that travel in lists: L(X, Record).
#define TELVOX_CORE_RECORD_LISTS(L, X) \
    L(X, CallMediaInfo)                \
    L(X, AudioDevInfo)                 \
    L(X, VideoDevInfo)                 \
    L(X, CodecInfo)

// Expands to six functions for one record, so the four records of TELVOX_CORE_RECORD_LISTS give
// 24. With CodecInfo the first is telvox_telvox_coreListOf_pjproject_binds_CodecInfo_iterator.
// There is no create or insert row: through these functions the host can read and release a record
// list but not build one. iterator_get returns a handle instead of a value, and the record's own
// release row in TELVOX_CORE_RECORDS is its match, so a record added to the lists has to be listed
// there too. The pjproject_binds_ part has to agree with listElementName in handles.h.
#define TELVOX_CORE_RECORD_LIST_SYMBOLS(X, Record)                                                         \
    X(telvox_handle, telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator, 1, (telvox_handle))     \
    X(int8_t, telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_is_valid, 2,                    \
      (telvox_handle, telvox_handle))                                                                      \
    X(telvox_handle, telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_get, 1, (telvox_handle)) \
    X(void, telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_increment, 1, (telvox_handle))    \
    X(void, telvox_telvox_coreListOf_pjproject_binds_##Record##_iterator_release_handle, 1,                \
      (telvox_handle))                                                                                     \
    X(void, telvox_telvox_coreListOf_pjproject_binds_##Record##_release_handle, 1, (telvox_handle))

// Every record: R(X, Record).
#define TELVOX_CORE_RECORDS(R, X)         \
    R(X, CodecInfo)                       \
    R(X, PresenceStatus)                  \
    R(X, SendInstantMessageParam)         \
    R(X, CallOpParam)                     \
    R(X, CallSetting)                     \
    R(X, CallInfo)                        \
    R(X, CallMediaInfo)                   \
    R(X, TimeVal)                         \
    R(X, OnRegStateParam)                 \
    R(X, OnInstantMessageParam)           \
    R(X, SipRxData)                       \
    R(X, OnCallTransferStatusParam)       \
    R(X, OnCallMediaTransportStateParam)  \
    R(X, OnBuddyNotifyParam)              \
    R(X, MediaFmtChangedEvent)            \
    R(X, AccountInfo)                     \
    R(X, BuddyInfo)                       \
    R(X, AudioDevInfo)                    \
    R(X, VideoDevInfo)

// Gives each of the 19 records its release function, for example
// telvox_pjproject_binds_TimeVal_release_handle. Release rows come from TELVOX_CORE_RECORDS alone,
// while getters come from TELVOX_CORE_RECORD_FIELDS, and nothing here checks the two against each
// other: a record present only in the field table would have getters but no way to be released.
// The reverse is valid, as SendInstantMessageParam shows, which can be created and released but
// has no getter. Unlike the classes, records get no copy_handle and no register_finalizer.
#define TELVOX_CORE_RECORD_RELEASE_SYMBOL(X, Record) \
    X(void, telvox_pjproject_binds_##Record##_release_handle, 1, (telvox_handle))

// Readable record fields in field order: F(X, Record, field, getter result).
// Texts, nested records and lists come back as new handles owned by the caller.
#define TELVOX_CORE_RECORD_FIELDS(F, X)                           \
    F(X, CodecInfo, codecId, telvox_handle)                       \
    F(X, CodecInfo, priority, uint8_t)                            \
    F(X, CodecInfo, desc, telvox_handle)                          \
    F(X, PresenceStatus, status, uint32_t)                        \
    F(X, PresenceStatus, statusText, telvox_handle)               \
    F(X, PresenceStatus, activity, uint32_t)                      \
    F(X, PresenceStatus, note, telvox_handle)                     \
    F(X, CallOpParam, opt, telvox_handle)                         \
    F(X, CallOpParam, statusCode, uint32_t)                       \
    F(X, CallOpParam, reason, telvox_handle)                      \
    F(X, CallOpParam, options, uint32_t)                          \
    F(X, CallSetting, flag, uint32_t)                             \
    F(X, CallSetting, reqKeyframeMethod, uint32_t)                \
    F(X, CallSetting, audioCount, uint32_t)                       \
    F(X, CallSetting, videoCount, uint32_t)                       \
    F(X, CallSetting, mediaDir, telvox_handle)                    \
    F(X, CallInfo, id, int32_t)                                   \
    F(X, CallInfo, role, uint32_t)                                \
    F(X, CallInfo, accId, int32_t)                                \
    F(X, CallInfo, state, uint32_t)                               \
    F(X, CallInfo, localUri, telvox_handle)                       \
    F(X, CallInfo, localContact, telvox_handle)                   \
    F(X, CallInfo, remoteUri, telvox_handle)                      \
    F(X, CallInfo, remoteContact, telvox_handle)                  \
    F(X, CallInfo, callIdString, telvox_handle)                   \
    F(X, CallInfo, setting, telvox_handle)                        \
    F(X, CallInfo, stateText, telvox_handle)                      \
    F(X, CallInfo, lastStatusCode, uint32_t)                      \
    F(X, CallInfo, lastReason, telvox_handle)                     \
    F(X, CallInfo, connectDuration, telvox_handle)                \
    F(X, CallInfo, media, telvox_handle)                          \
    F(X, CallInfo, provMedia, telvox_handle)                      \
    F(X, CallInfo, totalDuration, telvox_handle)                  \
    F(X, CallInfo, remOfferer, uint8_t)                           \
    F(X, CallInfo, remAudioCount, uint32_t)                       \
    F(X, CallInfo, remVideoCount, uint32_t)                       \
    F(X, CallMediaInfo, index, uint32_t)                          \
    F(X, CallMediaInfo, type, uint32_t)                           \
    F(X, CallMediaInfo, dir, uint32_t)                            \
    F(X, CallMediaInfo, status, uint32_t)                         \
    F(X, CallMediaInfo, audioConfSlot, int32_t)                   \
    F(X, CallMediaInfo, videoIncomingWindowId, int32_t)           \
    F(X, CallMediaInfo, videoCapDev, int32_t)                     \
    F(X, TimeVal, sec, int64_t)                                   \
    F(X, TimeVal, msec, int64_t)                                  \
    F(X, OnRegStateParam, reason, telvox_handle)                  \
    F(X, OnRegStateParam, code, uint32_t)                         \
    F(X, OnRegStateParam, status, int32_t)                        \
    F(X, OnRegStateParam, expiration, uint32_t)                   \
    F(X, OnInstantMessageParam, fromUri, telvox_handle)           \
    F(X, OnInstantMessageParam, toUri, telvox_handle)             \
    F(X, OnInstantMessageParam, contactUri, telvox_handle)        \
    F(X, OnInstantMessageParam, contentType, telvox_handle)       \
    F(X, OnInstantMessageParam, msgBody, telvox_handle)           \
    F(X, OnInstantMessageParam, rdata, telvox_handle)             \
    F(X, SipRxData, info, telvox_handle)                          \
    F(X, SipRxData, wholeMsg, telvox_handle)                      \
    F(X, OnCallTransferStatusParam, statusCode, uint32_t)         \
    F(X, OnCallTransferStatusParam, reason, telvox_handle)        \
    F(X, OnCallTransferStatusParam, finalNotify, uint8_t)         \
    F(X, OnCallTransferStatusParam, cont, uint8_t)                \
    F(X, OnCallMediaTransportStateParam, medIdx, uint32_t)        \
    F(X, OnCallMediaTransportStateParam, state, uint32_t)         \
    F(X, OnCallMediaTransportStateParam, status, int32_t)         \
    F(X, OnCallMediaTransportStateParam, sipErrorCode, int32_t)   \
    F(X, OnBuddyNotifyParam, msg, telvox_handle)                  \
    F(X, MediaFmtChangedEvent, newWidth, uint32_t)                \
    F(X, MediaFmtChangedEvent, newHeight, uint32_t)               \
    F(X, AccountInfo, id, int32_t)                                \
    F(X, AccountInfo, isDefault, uint8_t)                         \
    F(X, AccountInfo, uri, telvox_handle)                         \
    F(X, AccountInfo, regIsConfigured, uint8_t)                   \
    F(X, AccountInfo, regIsActive, uint8_t)                       \
    F(X, AccountInfo, regExpiresSec, uint32_t)                    \
    F(X, AccountInfo, regStatus, uint32_t)                        \
    F(X, AccountInfo, regStatusText, telvox_handle)               \
    F(X, AccountInfo, regLastErr, int32_t)                        \
    F(X, AccountInfo, onlineStatus, uint8_t)                      \
    F(X, AccountInfo, onlineStatusText, telvox_handle)            \
    F(X, BuddyInfo, uri, telvox_handle)                           \
    F(X, BuddyInfo, contact, telvox_handle)                       \
    F(X, BuddyInfo, presMonitorEnabled, uint8_t)                  \
    F(X, BuddyInfo, subState, uint32_t)                           \
    F(X, BuddyInfo, subStateName, telvox_handle)                  \
    F(X, BuddyInfo, subTermCode, uint32_t)                        \
    F(X, BuddyInfo, subTermReason, telvox_handle)                 \
    F(X, BuddyInfo, presStatus, telvox_handle)                    \
    F(X, BuddyInfo, event, telvox_handle)                         \
    F(X, AudioDevInfo, name, telvox_handle)                       \
    F(X, AudioDevInfo, desc, telvox_handle)                       \
    F(X, AudioDevInfo, inputCount, uint32_t)                      \
    F(X, AudioDevInfo, outputCount, uint32_t)                     \
    F(X, AudioDevInfo, driver, telvox_handle)                     \
    F(X, AudioDevInfo, id, int32_t)                               \
    F(X, VideoDevInfo, name, telvox_handle)                       \
    F(X, VideoDevInfo, driver, telvox_handle)                     \
    F(X, VideoDevInfo, id, int32_t)

#define TELVOX_CORE_RECORD_GETTER_SYMBOL(X, Record, field, Result) \
    X(Result, telvox_pjproject_binds_##Record##_get_field_##field, 1, (telvox_handle))

// The records the host builds, from their field values in field order.
#define TELVOX_CORE_RECORD_CREATE_FUNCTIONS(X)                                                                \
    X(telvox_handle, telvox_pjproject_binds_PresenceStatus_create_handle, 4,                                  \
      (uint32_t, telvox_handle, uint32_t, telvox_handle))                                                     \
    X(telvox_handle, telvox_pjproject_binds_SendInstantMessageParam_create_handle, 2,                         \
      (telvox_handle, telvox_handle))                                                                         \
    X(telvox_handle, telvox_pjproject_binds_CallOpParam_create_handle, 4,                                     \
      (telvox_handle, uint32_t, telvox_handle, uint32_t))                                                     \
    X(telvox_handle, telvox_pjproject_binds_CallSetting_create_handle, 5,                                     \
      (uint32_t, uint32_t, uint32_t, uint32_t, telvox_handle))

// create_proxy takes everything a Receiver holds, in the order of its fields: the token, the
// context id, the host reference and then twelve callbacks, which makes 15 arguments. A further
// callback therefore means a new type in this row, an arity of 16 and a new field in Receiver. The
// arity check catches a forgotten count but not two entries of the same function type in the wrong
// order. The token is a plain uint64_t because clearAppState names the receiver by it, without
// needing the proxy handle, whereas setAppState is given the handle.
#define TELVOX_CORE_PROXY_FUNCTIONS(X)                                                                        \
    X(telvox_handle, telvox_pjproject_binds_AppStateInterface_create_proxy, 15,                               \
      (uint64_t, int32_t, telvox_host_ref, telvox_endpoint_ready_fn, telvox_on_reg_state_fn,                  \
       telvox_on_call_state_fn, telvox_on_video_format_changed_fn, telvox_on_media_state_fn,                  \
       telvox_on_buddy_state_change_fn, telvox_on_buddy_notify_fn, telvox_on_call_transfer_status_fn,         \
       telvox_new_transferring_call_fn, telvox_new_replaced_call_fn, telvox_on_call_media_transport_state_fn, \
       telvox_on_instant_message_fn))                                                                         \
    X(void, telvox_pjproject_binds_AppStateInterface_release_handle, 1, (telvox_handle))

// The engine's classes: C(X, Class).
#define TELVOX_CORE_CLASSES(C, X) \
    C(X, Endpoint)                \
    C(X, Account)                 \
    C(X, Call)                    \
    C(X, AudDevManager)           \
    C(X, VidDevManager)

// Three functions per class, 15 for the five classes, all about the handle and none about the
// engine object's behaviour, which the operation tables cover. For Call the release symbol is
// telvox_pjproject_binds_Call_release_handle. The class names are the same texts that
// objectClassName returns and ObjectHandle reports as its type name, so a class added to
// TELVOX_CORE_CLASSES needs an ObjectClass value and a matching name in handles.h.
// register_finalizer has the same argument types as telvox_cache_hostvm_handle, so mixing the two
// up is not a type error.
#define TELVOX_CORE_CLASS_HANDLE_SYMBOLS(X, Class)                                                    \
    X(telvox_handle, telvox_pjproject_binds_##Class##_copy_handle, 1, (telvox_handle))                \
    X(void, telvox_pjproject_binds_##Class##_release_handle, 1, (telvox_handle))                      \
    X(void, telvox_pjproject_binds_##Class##_register_finalizer, 3, (telvox_handle, int32_t, telvox_host_ref))

// Passes the generator macros by name: a function-like macro that is not followed by a parenthesis
// is left alone, travels as an argument and expands only once the table puts its own arguments
// after it. So TELVOX_CORE_RECORDS(TELVOX_CORE_RECORD_RELEASE_SYMBOL, X) first becomes
// TELVOX_CORE_RECORD_RELEASE_SYMBOL(X, CodecInfo) and then a row of X. The preprocessor does not
// expand a macro again inside its own expansion, so X must not use this list itself. The order of
// the lines here is also the order of the names in kExportedNames.
#define TELVOX_CORE_RUNTIME_FUNCTIONS(X)                                         \
    TELVOX_CORE_VALUE_FUNCTIONS(X)                                               \
    TELVOX_CORE_INT_LIST_FUNCTIONS(X)                                            \
    TELVOX_CORE_RECORD_LISTS(TELVOX_CORE_RECORD_LIST_SYMBOLS, X)                 \
    TELVOX_CORE_RECORDS(TELVOX_CORE_RECORD_RELEASE_SYMBOL, X)                    \
    TELVOX_CORE_RECORD_FIELDS(TELVOX_CORE_RECORD_GETTER_SYMBOL, X)               \
    TELVOX_CORE_RECORD_CREATE_FUNCTIONS(X)                                       \
    TELVOX_CORE_PROXY_FUNCTIONS(X)                                               \
    TELVOX_CORE_CLASSES(TELVOX_CORE_CLASS_HANDLE_SYMBOLS, X)

// Statics pass the context id first; instance operations pass the object
// handle, then the context id.
#define TELVOX_CORE_ENDPOINT_OPERATIONS(X)                                                                    \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_make, 1, (int32_t))                                      \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_clientEndpoint_get, 1, (int32_t))                        \
    X(void, telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface, 2, (int32_t, telvox_handle))      \
    /* Unregisters the receiver with this token (create_proxy's first argument)  */                          \
    /* if it is the registered one; callbacks queued for it are dropped.          */                          \
    X(void, telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface, 2, (int32_t, uint64_t))         \
    X(void, telvox_pjproject_binds_Endpoint_inputVolume_set__Double, 2, (int32_t, double))                    \
    X(void, telvox_pjproject_binds_Endpoint_outputVolume_set__Double, 2, (int32_t, double))                   \
    X(uint8_t, telvox_pjproject_binds_Endpoint_isAutoRecord_get, 1, (int32_t))                                \
    X(void, telvox_pjproject_binds_Endpoint_isAutoRecord_set__Boolean, 2, (int32_t, uint8_t))                 \
    X(void, telvox_pjproject_binds_Endpoint_isReady_set__Boolean, 2, (int32_t, uint8_t))                      \
    X(void, telvox_pjproject_binds_Endpoint_sipOptionsPing_set__Int, 2, (int32_t, int32_t))                   \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_recordsPath_get, 1, (int32_t))                           \
    X(void, telvox_pjproject_binds_Endpoint_recordsPath_set__String, 2, (int32_t, telvox_handle))             \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_downloadsPath_get, 1, (int32_t))                         \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_applicationProxy_get, 1, (int32_t))                      \
    X(void, telvox_pjproject_binds_Endpoint_setLoggingLevel__Int, 2, (int32_t, int32_t))                      \
    X(void, telvox_pjproject_binds_Endpoint_setRingingDev__Int, 2, (int32_t, int32_t))                        \
    /* Null once the engine runs; otherwise a string that says why it did not start. */                      \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_init__String_String, 4,                                  \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))                                                 \
    X(void, telvox_pjproject_binds_Endpoint_libRegisterThread__String, 3, (telvox_handle, int32_t, telvox_handle)) \
    X(uint8_t, telvox_pjproject_binds_Endpoint_libIsThreadRegistered, 2, (telvox_handle, int32_t))            \
    X(void, telvox_pjproject_binds_Endpoint_hangupAllCalls, 2, (telvox_handle, int32_t))                      \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_audDevManager_get, 2, (telvox_handle, int32_t))          \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_vidDevManager_get, 2, (telvox_handle, int32_t))          \
    X(telvox_handle, telvox_pjproject_binds_Endpoint_codecEnum2, 2, (telvox_handle, int32_t))                 \
    X(void, telvox_pjproject_binds_Endpoint_codecSetPriority__String_UInt, 4,                                 \
      (telvox_handle, int32_t, telvox_handle, uint32_t))                                                      \
    X(void, telvox_pjproject_binds_Endpoint_playDigit__String, 3, (telvox_handle, int32_t, telvox_handle))    \
    X(void, telvox_pjproject_binds_Endpoint_beepsControl__Boolean, 3, (telvox_handle, int32_t, uint8_t))      \
    X(void, telvox_pjproject_binds_Endpoint_ringingControl__Boolean, 3, (telvox_handle, int32_t, uint8_t))

// In this and the other operation tables the name tells the arity. The types after the double
// underscore are the operation's own arguments; a static adds one for the context id, an instance
// operation two for the object handle and the context id. So lookupAccount__Int has 1 + 1 = 2 and
// subscribeTask__String_String_Boolean has 3 + 2 = 5. Strings and records travel as handles, a
// Boolean as uint8_t. Both arguments of lookupAccount__Int are int32_t, the context id first, so
// swapping them compiles and looks up the wrong account.
#define TELVOX_CORE_ACCOUNT_OPERATIONS(X)                                                                     \
    X(telvox_handle, telvox_pjproject_binds_Account_make, 1, (int32_t))                                       \
    X(telvox_handle, telvox_pjproject_binds_Account_lookupAccount__Int, 2, (int32_t, int32_t))                \
    X(int32_t, telvox_pjproject_binds_Account_getId, 2, (telvox_handle, int32_t))                             \
    X(uint8_t, telvox_pjproject_binds_Account_isValid, 2, (telvox_handle, int32_t))                           \
    X(void, telvox_pjproject_binds_Account_configure__String, 3, (telvox_handle, int32_t, telvox_handle))     \
    X(void, telvox_pjproject_binds_Account_modifyConfig__String, 3, (telvox_handle, int32_t, telvox_handle))  \
    X(telvox_handle, telvox_pjproject_binds_Account_getInfo, 2, (telvox_handle, int32_t))                     \
    X(void, telvox_pjproject_binds_Account_setRegistration__Boolean, 3, (telvox_handle, int32_t, uint8_t))    \
    X(void, telvox_pjproject_binds_Account_setOnlineStatus__PresenceStatus, 3,                                \
      (telvox_handle, int32_t, telvox_handle))                                                                \
    X(void, telvox_pjproject_binds_Account_subscribeTask__String_String_Boolean, 5,                           \
      (telvox_handle, int32_t, telvox_handle, telvox_handle, uint8_t))                                        \
    X(void, telvox_pjproject_binds_Account_clearBuddies, 2, (telvox_handle, int32_t))                         \
    X(void, telvox_pjproject_binds_Account_sendMessage__String_SendInstantMessageParam, 4,                    \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))

// make, lookupCall and defaultCallOpParam_get are the statics here, as their leading int32_t
// shows; the other rows start with the call's handle. In make__Account_Int_ the integer travels as
// a handle, where lookupCall__Int passes a plain int32_t. xfer and transfer have identical C
// signatures although the third argument is a string for one and another call for the other, so
// only the symbol name tells them apart and the compiler cannot catch the wrong kind of handle.
// Rows with a void result report no outcome through their return value.
#define TELVOX_CORE_CALL_OPERATIONS(X)                                                                        \
    X(telvox_handle, telvox_pjproject_binds_Call_make__Account_Int_, 3, (int32_t, telvox_handle, telvox_handle)) \
    X(telvox_handle, telvox_pjproject_binds_Call_lookupCall__Int, 2, (int32_t, int32_t))                      \
    X(telvox_handle, telvox_pjproject_binds_Call_defaultCallOpParam_get, 1, (int32_t))                        \
    X(void, telvox_pjproject_binds_Call_newCall__String_CallOpParam, 4,                                       \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))                                                 \
    X(void, telvox_pjproject_binds_Call_answer__CallOpParam, 3, (telvox_handle, int32_t, telvox_handle))      \
    X(void, telvox_pjproject_binds_Call_hangup__CallOpParam, 3, (telvox_handle, int32_t, telvox_handle))      \
    X(void, telvox_pjproject_binds_Call_reinvite__CallOpParam, 3, (telvox_handle, int32_t, telvox_handle))    \
    X(void, telvox_pjproject_binds_Call_setHold__CallOpParam, 3, (telvox_handle, int32_t, telvox_handle))     \
    X(void, telvox_pjproject_binds_Call_mute__Boolean, 3, (telvox_handle, int32_t, uint8_t))                  \
    X(void, telvox_pjproject_binds_Call_xfer__String_CallOpParam, 4,                                          \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))                                                 \
    X(void, telvox_pjproject_binds_Call_transfer__Call_CallOpParam, 4,                                        \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))                                                 \
    X(void, telvox_pjproject_binds_Call_startRecord, 2, (telvox_handle, int32_t))                             \
    X(void, telvox_pjproject_binds_Call_stopRecord, 2, (telvox_handle, int32_t))                              \
    X(telvox_handle, telvox_pjproject_binds_Call_invite_get, 2, (telvox_handle, int32_t))                     \
    X(void, telvox_pjproject_binds_Call_dialDtmf__String, 3, (telvox_handle, int32_t, telvox_handle))

// These are all instance operations, so each needs a device manager handle first, which
// Endpoint_audDevManager_get and Endpoint_vidDevManager_get are there to supply. The two classes
// share three method names, and the class name in the symbol keeps them distinct: lookupDevUtf8,
// getDevInfoUtf8 and enumDev2Utf8 exist once for each. The lookup returns a plain int32_t, and
// getDevInfoUtf8 takes its argument in that same type, while device descriptions and enumerations
// come back as handles. setAsCapture and setAsPlayback answer with a uint8_t, but setPlc and
// setCng return nothing.
#define TELVOX_CORE_DEVICE_OPERATIONS(X)                                                                      \
    X(void, telvox_pjproject_binds_AudDevManager_setPlc__Boolean_Boolean, 4,                                  \
      (telvox_handle, int32_t, uint8_t, uint8_t))                                                             \
    X(void, telvox_pjproject_binds_AudDevManager_setCng__Boolean_Boolean, 4,                                  \
      (telvox_handle, int32_t, uint8_t, uint8_t))                                                             \
    X(uint8_t, telvox_pjproject_binds_AudDevManager_setAsCapture__Int, 3, (telvox_handle, int32_t, int32_t))  \
    X(uint8_t, telvox_pjproject_binds_AudDevManager_setAsPlayback__Int, 3, (telvox_handle, int32_t, int32_t)) \
    X(int32_t, telvox_pjproject_binds_AudDevManager_lookupDevUtf8__String_String, 4,                          \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))                                                 \
    X(telvox_handle, telvox_pjproject_binds_AudDevManager_getDevInfoUtf8__Int, 3,                             \
      (telvox_handle, int32_t, int32_t))                                                                      \
    X(telvox_handle, telvox_pjproject_binds_AudDevManager_enumDev2Utf8, 2, (telvox_handle, int32_t))          \
    X(int32_t, telvox_pjproject_binds_VidDevManager_lookupDevUtf8__String_String, 4,                          \
      (telvox_handle, int32_t, telvox_handle, telvox_handle))                                                 \
    X(telvox_handle, telvox_pjproject_binds_VidDevManager_getDevInfoUtf8__Int, 3,                             \
      (telvox_handle, int32_t, int32_t))                                                                      \
    X(telvox_handle, telvox_pjproject_binds_VidDevManager_enumDev2Utf8, 2, (telvox_handle, int32_t))

// Joins the operation tables of the engine's classes; both device managers share the last one.
// Listing a class in TELVOX_CORE_CLASSES brings only its handle functions. Its operations need a
// table of their own that is named here, since a table left out still compiles but none of its
// rows reach X or the list of exported names.
#define TELVOX_CORE_OPERATIONS(X)       \
    TELVOX_CORE_ENDPOINT_OPERATIONS(X)  \
    TELVOX_CORE_ACCOUNT_OPERATIONS(X)   \
    TELVOX_CORE_CALL_OPERATIONS(X)      \
    TELVOX_CORE_DEVICE_OPERATIONS(X)

// The entry point for code that needs every function, whichever group it belongs to. In
// symbol_types.h each row becomes a struct named after the symbol, so a name that appears twice
// fails to compile there as a redefinition, and a row whose arity differs from its type list fails
// the static_assert. Exported data is kept in a separate list because its rows have only a type
// and a name; an X written for the four arguments of a function row could not take them.
#define TELVOX_CORE_FUNCTIONS(X)      \
    TELVOX_CORE_LIBRARY_FUNCTIONS(X)  \
    TELVOX_CORE_RUNTIME_FUNCTIONS(X)  \
    TELVOX_CORE_OPERATIONS(X)

// Exported data: X(type, name).
#define TELVOX_CORE_DATA(X) X(telvox_host_bridge, host_bridge)
