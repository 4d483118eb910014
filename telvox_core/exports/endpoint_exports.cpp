// Endpoint operations: handle and text conversions around the engine.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/model/aud_dev_manager.h"
#include "telvox_core/model/engine.h"
#include "telvox_core/model/vid_dev_manager.h"
#include "telvox_core/runtime/event_sink.h"

using namespace telvox_core;
using model::engine;

namespace {

std::shared_ptr<model::Endpoint> endpointArgument(telvox_handle endpoint, const char* operation) {
    return objectArgument<model::Endpoint>(endpoint, operation);
}

}  // namespace

telvox_handle telvox_pjproject_binds_Endpoint_make(int32_t) {
    return newObject(engine().makeEndpoint());
}

telvox_handle telvox_pjproject_binds_Endpoint_clientEndpoint_get(int32_t) {
    return newObject(engine().clientEndpoint());
}

void telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface(int32_t, telvox_handle proxy) {
    registerReceiver(proxy, __func__);
}

void telvox_pjproject_binds_Endpoint_clearAppState__AppStateInterface(int32_t context, uint64_t token) {
    events().clearReceiver(context, token);
}

void telvox_pjproject_binds_Endpoint_inputVolume_set__Double(int32_t, double level) {
    engine().setInputVolume(level);
}

void telvox_pjproject_binds_Endpoint_outputVolume_set__Double(int32_t, double level) {
    engine().setOutputVolume(level);
}

uint8_t telvox_pjproject_binds_Endpoint_isAutoRecord_get(int32_t) {
    return abiFlag(engine().isAutoRecord());
}

void telvox_pjproject_binds_Endpoint_isAutoRecord_set__Boolean(int32_t, uint8_t enabled) {
    engine().setAutoRecord(enabled != 0);
}

void telvox_pjproject_binds_Endpoint_isReady_set__Boolean(int32_t, uint8_t ready) {
    engine().setReady(ready != 0);
}

void telvox_pjproject_binds_Endpoint_sipOptionsPing_set__Int(int32_t, int32_t seconds) {
    engine().setSipOptionsPing(seconds);
}

telvox_handle telvox_pjproject_binds_Endpoint_recordsPath_get(int32_t) {
    return newString(engine().recordsPath());
}

void telvox_pjproject_binds_Endpoint_recordsPath_set__String(int32_t, telvox_handle path) {
    engine().setRecordsPath(stringArgument(path, __func__));
}

telvox_handle telvox_pjproject_binds_Endpoint_downloadsPath_get(int32_t) {
    return newString(engine().downloadsPath());
}

telvox_handle telvox_pjproject_binds_Endpoint_applicationProxy_get(int32_t) {
    return newString(engine().applicationProxy());
}

void telvox_pjproject_binds_Endpoint_setLoggingLevel__Int(int32_t, int32_t level) {
    engine().setLoggingLevel(level);
}

void telvox_pjproject_binds_Endpoint_setRingingDev__Int(int32_t, int32_t index) {
    engine().setRingingDev(index);
}

telvox_handle telvox_pjproject_binds_Endpoint_init__String_String(telvox_handle endpoint, int32_t,
                                                                  telvox_handle config, telvox_handle executablePath) {
    const auto target = endpointArgument(endpoint, __func__);
    if (!target) return newString("no endpoint to start");
    const std::string refusal = target->init(stringArgument(config, __func__), stringArgument(executablePath, __func__));
    return refusal.empty() ? nullptr : newString(refusal);
}

void telvox_pjproject_binds_Endpoint_libRegisterThread__String(telvox_handle endpoint, int32_t,
                                                               telvox_handle name) {
    if (const auto target = endpointArgument(endpoint, __func__)) {
        target->libRegisterThread(stringArgument(name, __func__));
    }
}

uint8_t telvox_pjproject_binds_Endpoint_libIsThreadRegistered(telvox_handle endpoint, int32_t) {
    const auto target = endpointArgument(endpoint, __func__);
    return abiFlag(target && target->libIsThreadRegistered());
}

void telvox_pjproject_binds_Endpoint_hangupAllCalls(telvox_handle endpoint, int32_t) {
    if (const auto target = endpointArgument(endpoint, __func__)) target->hangupAllCalls();
}

telvox_handle telvox_pjproject_binds_Endpoint_audDevManager_get(telvox_handle endpoint, int32_t) {
    const auto target = endpointArgument(endpoint, __func__);
    return target ? newObject(target->audDevManager()) : nullptr;
}

telvox_handle telvox_pjproject_binds_Endpoint_vidDevManager_get(telvox_handle endpoint, int32_t) {
    const auto target = endpointArgument(endpoint, __func__);
    return target ? newObject(target->vidDevManager()) : nullptr;
}

telvox_handle telvox_pjproject_binds_Endpoint_codecEnum2(telvox_handle endpoint, int32_t) {
    const auto target = endpointArgument(endpoint, __func__);
    return newList(target ? target->codecEnum2() : std::vector<CodecInfo>{});
}

void telvox_pjproject_binds_Endpoint_codecSetPriority__String_UInt(telvox_handle endpoint, int32_t,
                                                                   telvox_handle codecId, uint32_t priority) {
    if (const auto target = endpointArgument(endpoint, __func__)) {
        target->codecSetPriority(stringArgument(codecId, __func__), priority);
    }
}

void telvox_pjproject_binds_Endpoint_playDigit__String(telvox_handle endpoint, int32_t, telvox_handle digit) {
    if (const auto target = endpointArgument(endpoint, __func__)) target->playDigit(stringArgument(digit, __func__));
}

void telvox_pjproject_binds_Endpoint_beepsControl__Boolean(telvox_handle endpoint, int32_t, uint8_t silence) {
    if (const auto target = endpointArgument(endpoint, __func__)) target->beepsControl(silence != 0);
}

void telvox_pjproject_binds_Endpoint_ringingControl__Boolean(telvox_handle endpoint, int32_t, uint8_t silence) {
    if (const auto target = endpointArgument(endpoint, __func__)) target->ringingControl(silence != 0);
}
