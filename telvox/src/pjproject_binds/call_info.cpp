/*
 * Copies a whole call record, with its nested records and lists, out of the core. The getters run
 * first and leave numbers, text handles and handles of nested objects in locals; the return
 * statement then gives these to the converters of their types. The two media lists go through the
 * list walk. `read` is a local too, so it lives until the result has been built from the handles.
 */
#include "telvox/src/pjproject_binds/call_info.h"

#include "telvox/src/native_flag.h"
#include "telvox/src/native_list.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

CallInfo pjprojectBindsCallinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const int32_t id = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_id>();
    // Role, state and status code are all plain uint32_t here, so only the converter chosen in the
    // return tells them apart.
    const uint32_t role = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_role>();
    const int32_t accId = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_accId>();
    const uint32_t state = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_state>();
    // Seven fields are texts and use this form with one symbol; stringFromFfi later copies the
    // characters and leaves the handle alone.
    const telvox_handle localUri = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_localUri>();
    const telvox_handle localContact = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_localContact>();
    const telvox_handle remoteUri = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_remoteUri>();
    const telvox_handle remoteContact = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_remoteContact>();
    const telvox_handle callIdString = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_callIdString>();
    // A nested record comes with a handle separate from `info`, so the symbol that releases it is
    // named second.
    const telvox_handle setting =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_setting,
                    sym::telvox_pjproject_binds_CallSetting_release_handle>();
    const telvox_handle stateText = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_stateText>();
    const uint32_t lastStatusCode = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_lastStatusCode>();
    const telvox_handle lastReason = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_lastReason>();
    const telvox_handle connectDuration =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_connectDuration,
                    sym::telvox_pjproject_binds_TimeVal_release_handle>();
    // The release symbol here covers the list handle alone. For a list of two streams the walk
    // takes and releases two element handles and one iterator, and leaves this handle untouched.
    const telvox_handle media =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_media,
                    sym::telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle>();
    // Same element type as `media`, hence the same release symbol, but a second handle that needs
    // its own release.
    const telvox_handle provMedia =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_provMedia,
                    sym::telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle>();
    const telvox_handle totalDuration =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_totalDuration,
                    sym::telvox_pjproject_binds_TimeVal_release_handle>();
    const uint8_t remOfferer = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_remOfferer>();
    const uint32_t remAudioCount = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_remAudioCount>();
    const uint32_t remVideoCount = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_remVideoCount>();
    // Braced initialisers run in order, so when one conversion throws, the later ones don't run
    // and no partial CallInfo is returned.
    return {
        .id = id,
        .role = pjprojectBindsPjsiproleeFromFfi(role),
        .accId = accId,
        .state = pjprojectBindsPjsipinvstateFromFfi(state),
        .localUri = stringFromFfi(localUri),
        .localContact = stringFromFfi(localContact),
        .remoteUri = stringFromFfi(remoteUri),
        .remoteContact = stringFromFfi(remoteContact),
        .callIdString = stringFromFfi(callIdString),
        .setting = pjprojectBindsCallsettingFromFfi(setting),
        .stateText = stringFromFfi(stateText),
        .lastStatusCode = pjprojectBindsPjsipstatuscodeFromFfi(lastStatusCode),
        .lastReason = stringFromFfi(lastReason),
        .connectDuration = pjprojectBindsTimevalFromFfi(connectDuration),
        .media = telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(media),
        .provMedia = telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(provMedia),
        .totalDuration = pjprojectBindsTimevalFromFfi(totalDuration),
        .remOfferer = flagFromFfi(remOfferer),
        .remAudioCount = remAudioCount,
        .remVideoCount = remVideoCount,
    };
}

}  // namespace telvox
