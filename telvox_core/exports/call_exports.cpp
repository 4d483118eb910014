// Call operations: handle and text conversions around the engine.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/exports/engine_instance.h"

using namespace telvox_core;

namespace {

// Stands before each operation on an existing call: an account's handle passed by mistake is
// reported and comes back as an empty reference, so the engine is not reached with an account's id
// taken for a call's.
ObjectRef callArgument(telvox_handle call, const char* operation) {
    return objectArgument(call, ObjectClass::Call, operation);
}

// A handle that holds no CallOpParam gives one with default fields, and the operation still goes
// ahead with it. That need not equal what defaultCallOpParam_get returns, which comes from the
// engine.
CallOpParam paramArgument(telvox_handle param, const char* operation) {
    return recordArgument<CallOpParam>(param, operation);
}

// Wraps the id without asking the engine whether such a call exists; callers that care test it
// first.
telvox_handle newCall(int32_t id) {
    return newObject(ObjectRef::of(ObjectClass::Call, id));
}

}  // namespace

// With a call id, the object of that call; otherwise a new call of the
// account, or null while the engine cannot make one (it is not running).
telvox_handle telvox_pjproject_binds_Call_make__Account_Int_(int32_t, telvox_handle account, telvox_handle callId) {
    // The account is needed even when a call id is given: without a valid one the result is null
    // before the id is looked at.
    const auto owner = objectArgument(account, ObjectClass::Account, __func__);
    if (!owner) return nullptr;
    // A given id is taken as it is: 7 yields an object for call 7, known to the engine or not. A
    // handle that is not a nullable int reads like null and leads to a new call.
    if (const auto known = nullableIntArgument(callId, __func__)) return newCall(*known);
    const int32_t id = coreEngine().createCall(owner.id);
    return id < 0 ? nullptr : newCall(id);
}

// Null once the call has ended.
telvox_handle telvox_pjproject_binds_Call_lookupCall__Int(int32_t, int32_t id) {
    // Both conditions belong to the test before the question mark; the sign comes first, so a
    // negative id never reaches the engine.
    return id >= 0 && coreEngine().callExists(id) ? newCall(id) : nullptr;
}

telvox_handle telvox_pjproject_binds_Call_defaultCallOpParam_get(int32_t) {
    // Asks the engine on each use and wraps the answer in a new record handle.
    return newRecord(coreEngine().defaultCallOpParam());
}

void telvox_pjproject_binds_Call_newCall__String_CallOpParam(telvox_handle call, int32_t, telvox_handle uri,
                                                             telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) {
        // The second step of an outgoing call: Call_make obtained the id, and here the engine gets
        // the destination for it. The text is passed on as given, "" for a wrong handle.
        coreEngine().makeCall(target.id, stringArgument(uri, __func__), paramArgument(param, __func__));
    }
}

void telvox_pjproject_binds_Call_answer__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) coreEngine().answer(target.id, paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_hangup__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    // The param is read only once the call handle has proved good, so a wrong call handle is
    // reported alone. The same holds for answer, reinvite and setHold.
    if (const auto target = callArgument(call, __func__)) coreEngine().hangup(target.id, paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_reinvite__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) coreEngine().reinvite(target.id, paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_setHold__CallOpParam(telvox_handle call, int32_t, telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) coreEngine().setHold(target.id, paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_mute__Boolean(telvox_handle call, int32_t, uint8_t mute) {
    // The flag states the wanted condition rather than toggling it, with any value but 0 meaning
    // muted.
    if (const auto target = callArgument(call, __func__)) coreEngine().mute(target.id, mute != 0);
}

void telvox_pjproject_binds_Call_xfer__String_CallOpParam(telvox_handle call, int32_t, telvox_handle destination,
                                                          telvox_handle param) {
    if (const auto target = callArgument(call, __func__)) {
        // The destination is a text here, whereas transfer below takes a second call.
        coreEngine().xfer(target.id, stringArgument(destination, __func__), paramArgument(param, __func__));
    }
}

void telvox_pjproject_binds_Call_transfer__Call_CallOpParam(telvox_handle call, int32_t, telvox_handle destination,
                                                            telvox_handle param) {
    const auto target = callArgument(call, __func__);
    const auto other = callArgument(destination, __func__);
    // Both handles are converted before either is tested, so two wrong ones give two reports. The
    // engine is called only with two good ones, and the param is read only then.
    if (target && other) coreEngine().transfer(target.id, other.id, paramArgument(param, __func__));
}

void telvox_pjproject_binds_Call_startRecord(telvox_handle call, int32_t) {
    // Only the call's id is passed: the caller has no say here in where the recording goes.
    if (const auto target = callArgument(call, __func__)) coreEngine().startRecord(target.id);
}

void telvox_pjproject_binds_Call_stopRecord(telvox_handle call, int32_t) {
    if (const auto target = callArgument(call, __func__)) coreEngine().stopRecord(target.id);
}

telvox_handle telvox_pjproject_binds_Call_invite_get(telvox_handle call, int32_t) {
    const auto target = callArgument(call, __func__);
    // A wrong handle gives a handle to an empty string, not null, so the caller can read the
    // result the same way in both cases.
    return newString(target ? coreEngine().invite(target.id) : std::string());
}

void telvox_pjproject_binds_Call_dialDtmf__String(telvox_handle call, int32_t, telvox_handle digits) {
    // The digits go over as one text, unchecked here; a wrong handle makes it "".
    if (const auto target = callArgument(call, __func__)) coreEngine().dialDtmf(target.id, stringArgument(digits, __func__));
}
