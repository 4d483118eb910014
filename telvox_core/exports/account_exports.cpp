// Account operations: handle and text conversions around the engine.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/model/engine.h"

using namespace telvox_core;
using model::engine;

namespace {

std::shared_ptr<model::Account> accountArgument(telvox_handle account, const char* operation) {
    return objectArgument<model::Account>(account, operation);
}

}  // namespace

telvox_handle telvox_pjproject_binds_Account_make(int32_t) {
    return newObject(engine().makeAccount());
}

telvox_handle telvox_pjproject_binds_Account_lookupAccount__Int(int32_t, int32_t id) {
    return newObject(engine().lookupAccount(id));
}

int32_t telvox_pjproject_binds_Account_getId(telvox_handle account, int32_t) {
    const auto target = accountArgument(account, __func__);
    return target ? target->getId() : -1;
}

uint8_t telvox_pjproject_binds_Account_isValid(telvox_handle account, int32_t) {
    const auto target = accountArgument(account, __func__);
    return abiFlag(target && target->isValid());
}

void telvox_pjproject_binds_Account_configure__String(telvox_handle account, int32_t, telvox_handle config) {
    if (const auto target = accountArgument(account, __func__)) target->configure(stringArgument(config, __func__));
}

void telvox_pjproject_binds_Account_modifyConfig__String(telvox_handle account, int32_t, telvox_handle config) {
    if (const auto target = accountArgument(account, __func__)) {
        target->modifyConfig(stringArgument(config, __func__));
    }
}

telvox_handle telvox_pjproject_binds_Account_getInfo(telvox_handle account, int32_t) {
    const auto target = accountArgument(account, __func__);
    return newRecord(target ? target->getInfo() : AccountInfo{});
}

void telvox_pjproject_binds_Account_setRegistration__Boolean(telvox_handle account, int32_t, uint8_t renew) {
    if (const auto target = accountArgument(account, __func__)) target->setRegistration(renew != 0);
}

void telvox_pjproject_binds_Account_setOnlineStatus__PresenceStatus(telvox_handle account, int32_t,
                                                                    telvox_handle status) {
    if (const auto target = accountArgument(account, __func__)) {
        target->setOnlineStatus(recordArgument<PresenceStatus>(status, __func__));
    }
}

void telvox_pjproject_binds_Account_subscribeTask__String_String_Boolean(telvox_handle account, int32_t,
                                                                         telvox_handle uri, telvox_handle event,
                                                                         uint8_t subscribe) {
    if (const auto target = accountArgument(account, __func__)) {
        target->subscribeTask(stringArgument(uri, __func__), stringArgument(event, __func__), subscribe != 0);
    }
}

void telvox_pjproject_binds_Account_clearBuddies(telvox_handle account, int32_t) {
    if (const auto target = accountArgument(account, __func__)) target->clearBuddies();
}

void telvox_pjproject_binds_Account_sendMessage__String_SendInstantMessageParam(telvox_handle account, int32_t,
                                                                                telvox_handle destination,
                                                                                telvox_handle param) {
    if (const auto target = accountArgument(account, __func__)) {
        target->sendMessage(stringArgument(destination, __func__),
                            recordArgument<SendInstantMessageParam>(param, __func__));
    }
}
