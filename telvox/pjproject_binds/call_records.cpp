/*
 * Copies the call-side records between native handles and C++ structs. CallInfo is the widest of
 * them: it pulls in the call setting, two durations and two media lists, each read by its own
 * converter here. CallSetting and CallOpParam travel both ways, and their writers nest, since the
 * operation's record contains a setting, which in turn contains a list of integers. Handles taken
 * from a record are held by a RecordReader, and handles made for a new one by a HandleBatch, until
 * the function that needs them is done. Numbers and flags are copied directly or mapped to enums.
 */
#include "telvox/pjproject_binds/call_records.h"

#include "telvox/native_symbols.h"
#include "telvox/native_values.h"

namespace telvox {
namespace {

// A call's last status that is a final response the table does not list
// counts as the first code of its class, as SIP tells a client to treat a
// final response it does not know (a registrar's 478 is a 400): the end of
// the call must still reach the app.
PjsipStatusCode callStatusFromFfi(std::uint32_t number) {
    // The range covers the classes 3xx to 6xx. Numbers below 300, from 700 up, or found in the
    // table keep their value and take the plain conversion.
    const bool unlistedFinal = number >= 300 && number < 700 && !enumTableOf(PjsipStatusCode{}).fromWire(number);
    // For an unlisted 478 the remainder is 78, so 478 - 78 = 400 is converted; 699 would become
    // 600 in the same way. This relies on the table listing the first code of each class.
    return pjprojectBindsPjsipstatuscodeFromFfi(unlistedFinal ? number - number % 100 : number);
}

}  // namespace

// Seconds and milliseconds stay two separate 64-bit numbers; nothing is added up or normalized
// here. CallInfo uses this for both of its durations.
TimeVal pjprojectBindsTimevalFromFfi(telvox_handle time) {
    RecordReader read(time);
    const int64_t sec = read.value<sym::telvox_pjproject_binds_TimeVal_get_field_sec>();
    const int64_t msec = read.value<sym::telvox_pjproject_binds_TimeVal_get_field_msec>();
    return {
        .sec = sec,
        .msec = msec,
    };
}

CallSetting pjprojectBindsCallsettingFromFfi(telvox_handle setting) {
    RecordReader read(setting);
    const uint32_t flag = read.value<sym::telvox_pjproject_binds_CallSetting_get_field_flag>();
    const uint32_t reqKeyframeMethod =
        read.value<sym::telvox_pjproject_binds_CallSetting_get_field_reqKeyframeMethod>();
    const uint32_t audioCount = read.value<sym::telvox_pjproject_binds_CallSetting_get_field_audioCount>();
    const uint32_t videoCount = read.value<sym::telvox_pjproject_binds_CallSetting_get_field_videoCount>();
    // The directions are a list object rather than a number, so the getter is paired with the
    // release function of an integer list. The list has to stay held until it is copied into the
    // struct below.
    const telvox_handle mediaDir =
        read.handle<sym::telvox_pjproject_binds_CallSetting_get_field_mediaDir,
                    sym::telvox_telvox_coreListOf_Int_release_handle>();
    return {
        .flag = flag,
        .reqKeyframeMethod = reqKeyframeMethod,
        .audioCount = audioCount,
        .videoCount = videoCount,
        .mediaDir = telvoxCorelistofIntFromFfi(mediaDir),
    };
}

// The counterpart of the reader above. A field added to CallSetting has to be added in both, and
// at the right place in the create call.
telvox_handle pjprojectBindsCallsettingToFfi(const CallSetting& value) {
    const auto create = boundOnce<sym::telvox_pjproject_binds_CallSetting_create_handle>();
    HandleBatch nested;
    const uint32_t flag = value.flag;
    const uint32_t reqKeyframeMethod = value.reqKeyframeMethod;
    const uint32_t audioCount = value.audioCount;
    const uint32_t videoCount = value.videoCount;
    // The list is made inside take, so the batch holds it at once and releases it when the
    // function ends, after create has used it.
    const telvox_handle mediaDir = nested.take<sym::telvox_telvox_coreListOf_Int_release_handle>(
        [&] { return telvoxCorelistofIntToFfi(value.mediaDir); });
    // Four numbers of the same type precede the list, so their order is not checked by the
    // compiler.
    return create(flag, reqKeyframeMethod, audioCount, videoCount, mediaDir);
}

namespace {

// Supplies CallMediaInfoList, the description of the native list type that walkNativeList needs
// below.
TELVOX_NATIVE_RECORD_LIST(CallMediaInfo);

}  // namespace

// Calls the getters directly instead of through a RecordReader: the seven fields are numbers, so
// there is no nested handle to hold or release. It runs once for each element of a media list.
CallMediaInfo pjprojectBindsCallmediainfoFromFfi(telvox_handle info) {
    const uint32_t index = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_index>()(info);
    const uint32_t type = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_type>()(info);
    const uint32_t dir = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_dir>()(info);
    const uint32_t status = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_status>()(info);
    const int32_t audioConfSlot = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_audioConfSlot>()(info);
    const int32_t videoIncomingWindowId =
        boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_videoIncomingWindowId>()(info);
    const int32_t videoCapDev = boundOnce<sym::telvox_pjproject_binds_CallMediaInfo_get_field_videoCapDev>()(info);
    // The slot, window id and capture device are signed and copied unchanged, so a negative value
    // reaches the app as it is.
    return {
        .index = index,
        .type = pjprojectBindsPjmediatypeFromFfi(type),
        .dir = pjprojectBindsPjmediadirFromFfi(dir),
        .status = pjprojectBindsPjsuacallmediastatusFromFfi(status),
        .audioConfSlot = audioConfSlot,
        .videoIncomingWindowId = videoIncomingWindowId,
        .videoCapDev = videoCapDev,
    };
}

// Walks the native list and converts each element with the function above. Both media lists of a
// CallInfo come through here.
std::vector<CallMediaInfo> telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(telvox_handle list) {
    return walkNativeList<CallMediaInfoList>(list, pjprojectBindsCallmediainfoFromFfi);
}

CallInfo pjprojectBindsCallinfoFromFfi(telvox_handle info) {
    // Holds every nested handle fetched below until the return expression has converted them,
    // including the setting, durations and lists.
    RecordReader read(info);
    const int32_t id = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_id>();
    const uint32_t role = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_role>();
    const int32_t accId = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_accId>();
    const uint32_t state = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_state>();
    const telvox_handle localUri = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_localUri>();
    const telvox_handle localContact = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_localContact>();
    const telvox_handle remoteUri = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_remoteUri>();
    const telvox_handle remoteContact = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_remoteContact>();
    const telvox_handle callIdString = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_callIdString>();
    // A nested record needs its own release function. The same pairing recurs for the durations
    // and lists below, and a symbol of another type would still compile.
    const telvox_handle setting =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_setting,
                    sym::telvox_pjproject_binds_CallSetting_release_handle>();
    const telvox_handle stateText = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_stateText>();
    // Kept as the raw number here, because the check against the status table happens in
    // callStatusFromFfi.
    const uint32_t lastStatusCode = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_lastStatusCode>();
    const telvox_handle lastReason = read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_lastReason>();
    const telvox_handle connectDuration =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_connectDuration,
                    sym::telvox_pjproject_binds_TimeVal_release_handle>();
    const telvox_handle media =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_media,
                    sym::telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle>();
    // Has the same list type as `media`, and so the same release function and converter; only the
    // getter differs.
    const telvox_handle provMedia =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_provMedia,
                    sym::telvox_telvox_coreListOf_pjproject_binds_CallMediaInfo_release_handle>();
    const telvox_handle totalDuration =
        read.handle<sym::telvox_pjproject_binds_CallInfo_get_field_totalDuration,
                    sym::telvox_pjproject_binds_TimeVal_release_handle>();
    const uint8_t remOfferer = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_remOfferer>();
    const uint32_t remAudioCount = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_remAudioCount>();
    const uint32_t remVideoCount = read.value<sym::telvox_pjproject_binds_CallInfo_get_field_remVideoCount>();
    // The last status takes the route with the class fallback, so a call that ended with an
    // unlisted 478 is reported with the enum value for 400. The text in lastReason is copied as
    // received and is not adjusted to match. Initializers follow the declaration order of
    // CallInfo, which the language requires.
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
        .lastStatusCode = callStatusFromFfi(lastStatusCode),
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

// Used for the core's default parameters, which Call::defaultCallOpParam returns. The app can
// change that struct and pass it to an operation, where the writer below turns it into a new
// handle.
CallOpParam pjprojectBindsCallopparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle opt =
        read.handle<sym::telvox_pjproject_binds_CallOpParam_get_field_opt,
                    sym::telvox_pjproject_binds_CallSetting_release_handle>();
    const uint32_t statusCode = read.value<sym::telvox_pjproject_binds_CallOpParam_get_field_statusCode>();
    const telvox_handle reason = read.handle<sym::telvox_pjproject_binds_CallOpParam_get_field_reason>();
    const uint32_t options = read.value<sym::telvox_pjproject_binds_CallOpParam_get_field_options>();
    // The status code uses the plain conversion, without the class fallback used for a call's last
    // status.
    return {
        .opt = pjprojectBindsCallsettingFromFfi(opt),
        .statusCode = pjprojectBindsPjsipstatuscodeFromFfi(statusCode),
        .reason = stringFromFfi(reason),
        .options = options,
    };
}

telvox_handle pjprojectBindsCallopparamToFfi(const CallOpParam& value) {
    const auto create = boundOnce<sym::telvox_pjproject_binds_CallOpParam_create_handle>();
    HandleBatch nested;
    // Two levels of ownership meet here. The setting writer has already released its integer list
    // when it returns, while the setting handle itself belongs to this batch and lives until
    // create below is done.
    const telvox_handle opt = nested.take<sym::telvox_pjproject_binds_CallSetting_release_handle>(
        [&] { return pjprojectBindsCallsettingToFfi(value.opt); });
    const uint32_t statusCode = pjprojectBindsPjsipstatuscodeToFfi(value.statusCode);
    const telvox_handle reason = nested.text(value.reason);
    const uint32_t options = value.options;
    // The setting and the reason are both handles, so exchanging them would compile. The result is
    // left out of the batch because the caller has to release it.
    return create(opt, statusCode, reason, options);
}

// The code here is the progress or result of a transfer, not a call's last status, and takes the
// plain conversion. The two flags are read as uint8_t and become bool in the return expression.
OnCallTransferStatusParam pjprojectBindsOncalltransferstatusparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const uint32_t statusCode =
        read.value<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_statusCode>();
    const telvox_handle reason =
        read.handle<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_reason>();
    const uint8_t finalNotify =
        read.value<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_finalNotify>();
    const uint8_t cont = read.value<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_cont>();
    return {
        .statusCode = pjprojectBindsPjsipstatuscodeFromFfi(statusCode),
        .reason = stringFromFfi(reason),
        .finalNotify = flagFromFfi(finalNotify),
        .cont = flagFromFfi(cont),
    };
}

// Contains no nested handles. Only `state` is mapped to an enum; `status` and `sipErrorCode`
// remain plain signed numbers, so an error code that is not in the status table still passes
// through unchanged.
OnCallMediaTransportStateParam pjprojectBindsOncallmediatransportstateparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const uint32_t medIdx = read.value<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_get_field_medIdx>();
    const uint32_t state = read.value<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_get_field_state>();
    const int32_t status = read.value<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_get_field_status>();
    const int32_t sipErrorCode =
        read.value<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_get_field_sipErrorCode>();
    return {
        .medIdx = medIdx,
        .state = pjprojectBindsPjsuamedtpstFromFfi(state),
        .status = status,
        .sipErrorCode = sipErrorCode,
    };
}

// The new size is copied as two unsigned numbers, with no check for zero. The window it belongs to
// is not part of this record; the callback passes that id separately.
MediaFmtChangedEvent pjprojectBindsMediafmtchangedeventFromFfi(telvox_handle event) {
    RecordReader read(event);
    const uint32_t newWidth = read.value<sym::telvox_pjproject_binds_MediaFmtChangedEvent_get_field_newWidth>();
    const uint32_t newHeight = read.value<sym::telvox_pjproject_binds_MediaFmtChangedEvent_get_field_newHeight>();
    return {
        .newWidth = newWidth,
        .newHeight = newHeight,
    };
}

}  // namespace telvox
