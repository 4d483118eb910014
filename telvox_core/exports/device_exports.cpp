// Operations of the sound and video device managers.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/model/aud_dev_manager.h"
#include "telvox_core/model/vid_dev_manager.h"

using namespace telvox_core;

namespace {

std::shared_ptr<model::AudDevManager> audioArgument(telvox_handle manager, const char* operation) {
    return objectArgument<model::AudDevManager>(manager, operation);
}

std::shared_ptr<model::VidDevManager> videoArgument(telvox_handle manager, const char* operation) {
    return objectArgument<model::VidDevManager>(manager, operation);
}

}  // namespace

void telvox_pjproject_binds_AudDevManager_setPlc__Boolean_Boolean(telvox_handle manager, int32_t, uint8_t enable,
                                                                  uint8_t keep) {
    if (const auto target = audioArgument(manager, __func__)) target->setPlc(enable != 0, keep != 0);
}

void telvox_pjproject_binds_AudDevManager_setCng__Boolean_Boolean(telvox_handle manager, int32_t, uint8_t enable,
                                                                  uint8_t keep) {
    if (const auto target = audioArgument(manager, __func__)) target->setCng(enable != 0, keep != 0);
}

uint8_t telvox_pjproject_binds_AudDevManager_setAsCapture__Int(telvox_handle manager, int32_t, int32_t index) {
    const auto target = audioArgument(manager, __func__);
    return abiFlag(target && target->setAsCapture(index));
}

uint8_t telvox_pjproject_binds_AudDevManager_setAsPlayback__Int(telvox_handle manager, int32_t, int32_t index) {
    const auto target = audioArgument(manager, __func__);
    return abiFlag(target && target->setAsPlayback(index));
}

int32_t telvox_pjproject_binds_AudDevManager_lookupDevUtf8__String_String(telvox_handle manager, int32_t,
                                                                          telvox_handle driver,
                                                                          telvox_handle name) {
    const auto target = audioArgument(manager, __func__);
    return target ? target->lookupDevUtf8(stringArgument(driver, __func__), stringArgument(name, __func__)) : -1;
}

telvox_handle telvox_pjproject_binds_AudDevManager_getDevInfoUtf8__Int(telvox_handle manager, int32_t,
                                                                      int32_t index) {
    const auto target = audioArgument(manager, __func__);
    // A bad manager handle answers like a failed query.
    return newRecord(target ? target->getDevInfoUtf8(index) : model::AudDevManager().getDevInfoUtf8(index));
}

telvox_handle telvox_pjproject_binds_AudDevManager_enumDev2Utf8(telvox_handle manager, int32_t) {
    const auto target = audioArgument(manager, __func__);
    return newList(target ? target->enumDev2Utf8() : std::vector<AudioDevInfo>{});
}

int32_t telvox_pjproject_binds_VidDevManager_lookupDevUtf8__String_String(telvox_handle manager, int32_t,
                                                                          telvox_handle driver,
                                                                          telvox_handle name) {
    const auto target = videoArgument(manager, __func__);
    return target ? target->lookupDevUtf8(stringArgument(driver, __func__), stringArgument(name, __func__)) : -1;
}

telvox_handle telvox_pjproject_binds_VidDevManager_getDevInfoUtf8__Int(telvox_handle manager, int32_t,
                                                                      int32_t index) {
    const auto target = videoArgument(manager, __func__);
    return newRecord(target ? target->getDevInfoUtf8(index) : model::VidDevManager().getDevInfoUtf8(index));
}

telvox_handle telvox_pjproject_binds_VidDevManager_enumDev2Utf8(telvox_handle manager, int32_t) {
    const auto target = videoArgument(manager, __func__);
    return newList(target ? target->enumDev2Utf8() : std::vector<VideoDevInfo>{});
}
