// Operations of the sound and video device managers.

#include "telvox_core/exports/abi_values.h"
#include "telvox_core/exports/declarations.h"
#include "telvox_core/exports/engine_instance.h"

using namespace telvox_core;

namespace {

// Each manager class has one object, the engine's devices of that kind.
bool audioArgument(telvox_handle manager, const char* operation) {
    // The conversion must be spelled out because objectArgument answers with an object reference;
    // only whether the handle names an AudDevManager matters here, since there is no per-manager
    // state to fetch.
    return static_cast<bool>(objectArgument(manager, ObjectClass::AudDevManager, operation));
}

bool videoArgument(telvox_handle manager, const char* operation) {
    return static_cast<bool>(objectArgument(manager, ObjectClass::VidDevManager, operation));
}

// A bad manager handle answers like a failed query.
template <typename Info>
Info failedQuery(int32_t index) {
    // The other fields keep their defaults. A bad manager asked for device 7 thus yields a record
    // with driver "error" and id 7, so the caller gets a readable record to inspect.
    Info failed;
    failed.driver = "error";
    failed.id = index;
    return failed;
}

}  // namespace

// Of the two flags only the first is used, and any nonzero byte counts as on. A handle that fails
// the check leaves the engine untouched, and the caller is told nothing since there is no result.
void telvox_pjproject_binds_AudDevManager_setPlc__Boolean_Boolean(telvox_handle manager, int32_t, uint8_t enable,
                                                                  uint8_t) {
    if (audioArgument(manager, __func__)) coreEngine().setPlc(enable != 0);
}

void telvox_pjproject_binds_AudDevManager_setCng__Boolean_Boolean(telvox_handle manager, int32_t, uint8_t enable,
                                                                  uint8_t) {
    if (audioArgument(manager, __func__)) coreEngine().setCng(enable != 0);
}

uint8_t telvox_pjproject_binds_AudDevManager_setAsCapture__Int(telvox_handle manager, int32_t, int32_t index) {
    // The && stops at a bad manager, so the engine is not asked to switch. A 0 therefore means
    // either a bad handle or a device the engine did not take.
    return abiFlag(audioArgument(manager, __func__) && coreEngine().setCaptureDevice(index));
}

uint8_t telvox_pjproject_binds_AudDevManager_setAsPlayback__Int(telvox_handle manager, int32_t, int32_t index) {
    return abiFlag(audioArgument(manager, __func__) && coreEngine().setPlaybackDevice(index));
}

int32_t telvox_pjproject_binds_AudDevManager_lookupDevUtf8__String_String(telvox_handle manager, int32_t,
                                                                          telvox_handle driver,
                                                                          telvox_handle name) {
    // This check comes before the string handles are read, so with a bad manager neither driver
    // nor name is looked at.
    if (!audioArgument(manager, __func__)) return -1;
    return coreEngine().lookupAudioDevice(stringArgument(driver, __func__), stringArgument(name, __func__));
}

telvox_handle telvox_pjproject_binds_AudDevManager_getDevInfoUtf8__Int(telvox_handle manager, int32_t,
                                                                      int32_t index) {
    // Both arms must give the same record type, hence the explicit template argument. The index
    // goes to the engine as it came; no range check happens here.
    return newRecord(audioArgument(manager, __func__) ? coreEngine().audioDevice(index) : failedQuery<AudioDevInfo>(index));
}

telvox_handle telvox_pjproject_binds_AudDevManager_enumDev2Utf8(telvox_handle manager, int32_t) {
    // A bad manager gives an empty list, not a null handle, so the host's loop over it ends at the
    // first is_valid call.
    return newList(audioArgument(manager, __func__) ? coreEngine().audioDevices() : std::vector<AudioDevInfo>{});
}

int32_t telvox_pjproject_binds_VidDevManager_lookupDevUtf8__String_String(telvox_handle manager, int32_t,
                                                                          telvox_handle driver,
                                                                          telvox_handle name) {
    // Same order as the sound lookup: -1 for a bad manager before either string is read, otherwise
    // the engine's own answer unchanged.
    if (!videoArgument(manager, __func__)) return -1;
    return coreEngine().lookupVideoDevice(stringArgument(driver, __func__), stringArgument(name, __func__));
}

telvox_handle telvox_pjproject_binds_VidDevManager_getDevInfoUtf8__Int(telvox_handle manager, int32_t,
                                                                      int32_t index) {
    // Video counterpart of the sound query: a handle of the sound manager fails the class check
    // here and gets the "error" record.
    return newRecord(videoArgument(manager, __func__) ? coreEngine().videoDevice(index) : failedQuery<VideoDevInfo>(index));
}

telvox_handle telvox_pjproject_binds_VidDevManager_enumDev2Utf8(telvox_handle manager, int32_t) {
    return newList(videoArgument(manager, __func__) ? coreEngine().videoDevices() : std::vector<VideoDevInfo>{});
}
