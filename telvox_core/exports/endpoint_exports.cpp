// Endpoint operations: handle and text conversions around the engine.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/exports/engine_instance.h"
#include "telvox_core/runtime/event_sink.h"

using namespace telvox_core;

namespace {

// Every endpoint handle stands for the one engine.
bool endpointArgument(telvox_handle endpoint, const char* operation) {
    // Operations called on an endpoint object pass through this check; the static ones, which take
    // only the int32_t context, have no handle to check and go straight on.
    return static_cast<bool>(objectArgument(endpoint, ObjectClass::Endpoint, operation));
}

}  // namespace

// Makes a handle only. The engine is not touched here, so it comes into being later, with the
// first operation that calls coreEngine().
telvox_handle telvox_pjproject_binds_Endpoint_make(int32_t) {
    return newObject(ObjectRef::of(ObjectClass::Endpoint));
}

// Gives a new handle on each call, just as make does. Each one has to be released by itself,
// though they all stand for the same endpoint.
telvox_handle telvox_pjproject_binds_Endpoint_clientEndpoint_get(int32_t) {
    return newObject(ObjectRef::of(ObjectClass::Endpoint));
}

void telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface(int32_t, telvox_handle proxy) {
    registerReceiver(proxy, __func__);
}

// Both values are needed to name the receiver: they are the token and context that create_proxy
// stored in it. The call goes to the event sink and not through coreEngine(), so clearing does not
// itself make an engine.
void telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface(int32_t context, uint64_t token) {
    events().clearReceiver(context, token);
}

// Like the other static setters, this makes the engine if none exists yet, so it can run before
// init. The level is passed on without clamping.
void telvox_pjproject_binds_Endpoint_inputVolume_set__Double(int32_t, double level) {
    coreEngine().setInputVolume(level);
}

void telvox_pjproject_binds_Endpoint_outputVolume_set__Double(int32_t, double level) {
    coreEngine().setOutputVolume(level);
}

uint8_t telvox_pjproject_binds_Endpoint_isAutoRecord_get(int32_t) {
    return abiFlag(coreEngine().autoRecord());
}

void telvox_pjproject_binds_Endpoint_isAutoRecord_set__Boolean(int32_t, uint8_t enabled) {
    coreEngine().setAutoRecord(enabled != 0);
}

void telvox_pjproject_binds_Endpoint_isReady_set__Boolean(int32_t, uint8_t ready) {
    coreEngine().setReady(ready != 0);
}

// The number goes to the engine as given; zero and negative values are not filtered here.
void telvox_pjproject_binds_Endpoint_sipOptionsPing_set__Int(int32_t, int32_t seconds) {
    coreEngine().setOptionsPing(seconds);
}

telvox_handle telvox_pjproject_binds_Endpoint_recordsPath_get(int32_t) {
    return newString(coreEngine().recordsPath());
}

void telvox_pjproject_binds_Endpoint_recordsPath_set__String(int32_t, telvox_handle path) {
    coreEngine().setRecordsPath(stringArgument(path, __func__));
}

telvox_handle telvox_pjproject_binds_Endpoint_downloadsPath_get(int32_t) {
    return newString(coreEngine().downloadsPath());
}

telvox_handle telvox_pjproject_binds_Endpoint_applicationProxy_get(int32_t) {
    return newString(coreEngine().applicationProxy());
}

void telvox_pjproject_binds_Endpoint_setLoggingLevel__Int(int32_t, int32_t level) {
    coreEngine().setLoggingLevel(level);
}

void telvox_pjproject_binds_Endpoint_setRingingDev__Int(int32_t, int32_t index) {
    coreEngine().setRingingDevice(index);
}

// The result is reversed from a usual status: null means the engine started, and a string handle
// carries the reason it did not. A bad endpoint handle also gets a text, so it can't be mistaken
// for success.
telvox_handle telvox_pjproject_binds_Endpoint_init__String_String(telvox_handle endpoint, int32_t,
                                                                  telvox_handle config, telvox_handle executablePath) {
    if (!endpointArgument(endpoint, __func__)) return newString("no endpoint to start");
    // Copied into a local first, so the config is read before the executable path is checked and
    // before the engine is asked to start.
    const std::string document = stringArgument(config, __func__);
    stringArgument(executablePath, __func__);  // checked only: the engine needs no path
    const std::string refusal = coreEngine().init(document);
    // An empty refusal becomes null; returning an empty string handle instead would look like a
    // failure to a host that tests for null.
    return refusal.empty() ? nullptr : newString(refusal);
}

void telvox_pjproject_binds_Endpoint_libRegisterThread__String(telvox_handle endpoint, int32_t,
                                                               telvox_handle name) {
    if (endpointArgument(endpoint, __func__)) coreEngine().registerThread(stringArgument(name, __func__));
}

// A 0 covers two cases, a bad endpoint handle and a thread that isn't registered.
uint8_t telvox_pjproject_binds_Endpoint_libIsThreadRegistered(telvox_handle endpoint, int32_t) {
    return abiFlag(endpointArgument(endpoint, __func__) && coreEngine().isThreadRegistered());
}

void telvox_pjproject_binds_Endpoint_hangupAllCalls(telvox_handle endpoint, int32_t) {
    if (endpointArgument(endpoint, __func__)) coreEngine().hangupAllCalls();
}

// The handle carries the AudDevManager class, which is what the device operations check before
// they act. A bad endpoint gives null, which those operations then have to deal with as a manager
// handle.
telvox_handle telvox_pjproject_binds_Endpoint_audDevManager_get(telvox_handle endpoint, int32_t) {
    return endpointArgument(endpoint, __func__) ? newObject(ObjectRef::of(ObjectClass::AudDevManager)) : nullptr;
}

telvox_handle telvox_pjproject_binds_Endpoint_vidDevManager_get(telvox_handle endpoint, int32_t) {
    return endpointArgument(endpoint, __func__) ? newObject(ObjectRef::of(ObjectClass::VidDevManager)) : nullptr;
}

// As with the device lists, a bad endpoint gives an empty list that the host can iterate and must
// still release.
telvox_handle telvox_pjproject_binds_Endpoint_codecEnum2(telvox_handle endpoint, int32_t) {
    return newList(endpointArgument(endpoint, __func__) ? coreEngine().codecs() : std::vector<CodecInfo>{});
}

// The codec string is read only once the endpoint has passed, and the priority is handed on
// without a range check.
void telvox_pjproject_binds_Endpoint_codecSetPriority__String_UInt(telvox_handle endpoint, int32_t,
                                                                   telvox_handle codecId, uint32_t priority) {
    if (endpointArgument(endpoint, __func__)) coreEngine().setCodecPriority(stringArgument(codecId, __func__), priority);
}

void telvox_pjproject_binds_Endpoint_playDigit__String(telvox_handle endpoint, int32_t, telvox_handle digit) {
    if (endpointArgument(endpoint, __func__)) coreEngine().playDigit(stringArgument(digit, __func__));
}

// The flag keeps its sense on the way through: nonzero arrives as true, with no inversion here, so
// a caller passes 1 to ask for silence.
void telvox_pjproject_binds_Endpoint_beepsControl__Boolean(telvox_handle endpoint, int32_t, uint8_t silence) {
    if (endpointArgument(endpoint, __func__)) coreEngine().beepsControl(silence != 0);
}

void telvox_pjproject_binds_Endpoint_ringingControl__Boolean(telvox_handle endpoint, int32_t, uint8_t silence) {
    if (endpointArgument(endpoint, __func__)) coreEngine().ringingControl(silence != 0);
}
