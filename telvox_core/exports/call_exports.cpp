// Call operations: handle and text conversions around the engine.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/model/engine.h"

using namespace telvox_core;
using model::engine;

namespace {

std::shared_ptr<model::Call> callArgument(telvox_handle call, const char* operation) {
    return objectArgument<model::Call>(call, operation);
}

CallOpParam paramArgument(telvox_handle param, const char* operation) {
    return recordArgument<CallOpParam>(param, operation);
}

}  // namespace

telvox_handle telvox_pjproject_binds_Call_make__Account_Int_(int32_t, telvox_handle account, telvox_handle callId) {
    const auto owner = objectArgument<model::Account>(account, __func__);
    if (!owner) return nullptr;
    return newObject(engine().makeCall(owner, nullableIntArgument(callId, __func__)));
}

telvox_handle telvox_pjproject_binds_Call_lookupCall__Int(int32_t, int32_t id) {
    return newObject(engine().lookupCall(id));
}

telvox_handle telvox_pjproject_binds_Call_defaultCallOpParam_get(int32_t) {
    return newRecord(engine().defaultCallOpParam());
}

void telvox_pjproject_binds_Call_newCall__String_CallOpParam(telvox_handle call, int32_t, telvox_handle uri,
                                                             telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) {
        target->newCall(stringArgument(uri, __func__), paramArgument(param, __func__));
    }
}

void telvox_pjproject_binds_Call_answer__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) target->answer(paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_hangup__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) target->hangup(paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_reinvite__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) target->reinvite(paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_setHold__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) target->setHold(paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_mute__Boolean(telvox_handle call, int32_t, uint8_t mute) {
    if (const auto target = callArgument(call, __func__)) target->mute(mute != 0);
}

void telvox_pjproject_binds_Call_xfer__String_CallOpParam(telvox_handle call, int32_t, telvox_handle destination,
                                                          telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) {
        target->xfer(stringArgument(destination, __func__), paramArgument(param, __func__));
    }
}

void telvox_pjproject_binds_Call_transfer__Call_CallOpParam(telvox_handle call, int32_t, telvox_handle destination,
                                                            telvox_handle param) {
    const auto target = callArgument(call, __func__);
    const auto other = callArgument(destination, __func__);
    if (target && other) target->transfer(other, paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_startRecord(telvox_handle call, int32_t) {
    if (const auto target = callArgument(call, __func__)) target->startRecord();
}

void telvox_pjproject_binds_Call_stopRecord(telvox_handle call, int32_t) {
    if (const auto target = callArgument(call, __func__)) target->stopRecord();
}

telvox_handle telvox_pjproject_binds_Call_invite_get(telvox_handle call, int32_t) {
    const auto target = callArgument(call, __func__);
    return newString(target ? target->invite() : std::string());
}

void telvox_pjproject_binds_Call_dialDtmf__String(telvox_handle call, int32_t, telvox_handle digits) {
    if (const auto target = callArgument(call, __func__)) target->dialDtmf(stringArgument(digits, __func__));
}
