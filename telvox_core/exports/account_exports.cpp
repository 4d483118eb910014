// Account operations: handle and text conversions around the engine.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/exports/engine_instance.h"

using namespace telvox_core;

namespace {

// The first step of each export below that takes an account handle. A wrong handle gives an empty
// reference, which tests false, and the export then does nothing or returns a neutral value. The
// exports pass __func__, so that a report names the export that was called.
ObjectRef accountArgument(telvox_handle account, const char* operation) {
    return objectArgument(account, ObjectClass::Account, operation);
}

// An account made while the engine was not running has the id -1 and does nothing.
bool engineHasAccount(int32_t id) {
    // The sign is tested first, so the engine is not asked about -1.
    return id >= 0 && coreEngine().accountExists(id);
}

}  // namespace

telvox_handle telvox_pjproject_binds_Account_make(int32_t) {
    // The id goes into the reference just as the engine gives it, with no test for -1 here;
    // isValid and lookupAccount are where such an id is turned down.
    return newObject(ObjectRef::of(ObjectClass::Account, coreEngine().createAccount()));
}

telvox_handle telvox_pjproject_binds_Account_lookupAccount__Int(int32_t, int32_t id) {
    // Null for an id the engine does not know; a known one gets a new handle, not the one handed
    // out before.
    return engineHasAccount(id) ? newObject(ObjectRef::of(ObjectClass::Account, id)) : nullptr;
}

int32_t telvox_pjproject_binds_Account_getId(telvox_handle account, int32_t) {
    const auto target = accountArgument(account, __func__);
    // So -1 can mean a wrong handle as well as an account made without a running engine.
    return target ? target.id : -1;
}

uint8_t telvox_pjproject_binds_Account_isValid(telvox_handle account, int32_t) {
    const auto target = accountArgument(account, __func__);
    // Two conditions: the handle is an account's, and the engine still has that account. A handle
    // can therefore outlive its account and turn invalid.
    return abiFlag(target && engineHasAccount(target.id));
}

void telvox_pjproject_binds_Account_configure__String(telvox_handle account, int32_t, telvox_handle config) {
    if (const auto target = accountArgument(account, __func__)) {
        // A wrong config handle does not stop the call: stringArgument gives "" and the engine
        // receives that.
        coreEngine().configureAccount(target.id, stringArgument(config, __func__));
    }
}

void telvox_pjproject_binds_Account_modifyConfig__String(telvox_handle account, int32_t, telvox_handle config) {
    if (const auto target = accountArgument(account, __func__)) {
        coreEngine().modifyAccount(target.id, stringArgument(config, __func__));
    }
}

telvox_handle telvox_pjproject_binds_Account_getInfo(telvox_handle account, int32_t) {
    const auto target = accountArgument(account, __func__);
    // Gives a record in either case: for a wrong handle one with default fields, so the caller's
    // getters have something to read.
    return newRecord(target ? coreEngine().accountInfo(target.id) : AccountInfo{});
}

void telvox_pjproject_binds_Account_setRegistration__Boolean(telvox_handle account, int32_t, uint8_t renew) {
    // Flags arrive as a byte, and any value but 0 counts as true.
    if (const auto target = accountArgument(account, __func__)) coreEngine().setRegistration(target.id, renew != 0);
}

void telvox_pjproject_binds_Account_setOnlineStatus__PresenceStatus(telvox_handle account, int32_t,
                                                                    telvox_handle status) {
    if (const auto target = accountArgument(account, __func__)) {
        // A status handle of another type reads as a default PresenceStatus, which is still passed
        // on.
        coreEngine().setOnlineStatus(target.id, recordArgument<PresenceStatus>(status, __func__));
    }
}

void telvox_pjproject_binds_Account_subscribeTask__String_String_Boolean(telvox_handle account, int32_t,
                                                                         telvox_handle uri, telvox_handle event,
                                                                         uint8_t subscribe) {
    if (const auto target = accountArgument(account, __func__)) {
        // One export serves both directions, told apart by the flag. C++ leaves the order of
        // argument evaluation open, so if both text handles are wrong, their reports may come in
        // either order.
        coreEngine().subscribe(target.id, stringArgument(uri, __func__), stringArgument(event, __func__), subscribe != 0);
    }
}

void telvox_pjproject_binds_Account_clearBuddies(telvox_handle account, int32_t) {
    if (const auto target = accountArgument(account, __func__)) coreEngine().clearBuddies(target.id);
}

void telvox_pjproject_binds_Account_sendMessage__String_SendInstantMessageParam(telvox_handle account, int32_t,
                                                                                telvox_handle destination,
                                                                                telvox_handle param) {
    if (const auto target = accountArgument(account, __func__)) {
        // Read into locals one after the other, so that a wrong destination is reported before a
        // wrong param. Of the param record, the content type and the content go to the engine.
        const std::string to = stringArgument(destination, __func__);
        const auto message = recordArgument<SendInstantMessageParam>(param, __func__);
        coreEngine().sendMessage(target.id, to, message.contentType, message.content);
    }
}
