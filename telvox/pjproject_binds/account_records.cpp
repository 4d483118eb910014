/*
 * Copies the account-side records between native handles and plain C++ structs. Reading works in
 * two phases: a RecordReader fetches the fields into locals, one getter symbol per field, and the
 * returned aggregate then converts them to strings, enums and bools. Writing goes the other way:
 * texts become handles held by a HandleBatch, and the record's create function builds a new handle
 * from them. A record inside a record is read by calling the matching function here on the nested
 * handle, as buddy info does for its presence and an instant message for its received data.
 */
#include "telvox/pjproject_binds/account_records.h"

#include "telvox/native_symbols.h"
#include "telvox/native_values.h"

namespace telvox {

PresenceStatus pjprojectBindsPresencestatusFromFfi(telvox_handle presence) {
    // The handles fetched through the reader are still needed in the return expression. As a local
    // of the function, the reader is destroyed only after the result has been built.
    RecordReader read(presence);
    const uint32_t status = read.value<sym::telvox_pjproject_binds_PresenceStatus_get_field_status>();
    const telvox_handle statusText = read.handle<sym::telvox_pjproject_binds_PresenceStatus_get_field_statusText>();
    const uint32_t activity = read.value<sym::telvox_pjproject_binds_PresenceStatus_get_field_activity>();
    const telvox_handle note = read.handle<sym::telvox_pjproject_binds_PresenceStatus_get_field_note>();
    // Status and activity both arrive as uint32_t but belong to different enums, so the compiler
    // would not notice if the two numbers were swapped between the converters.
    return {
        .status = pjprojectBindsPjsuabuddystatusFromFfi(status),
        .statusText = stringFromFfi(statusText),
        .activity = pjprojectBindsPjrpidactivityFromFfi(activity),
        .note = stringFromFfi(note),
    };
}

telvox_handle pjprojectBindsPresencestatusToFfi(const PresenceStatus& value) {
    // The create function is looked up before a nested handle exists, so a lookup that throws
    // leaves nothing to release.
    const auto create = boundOnce<sym::telvox_pjproject_binds_PresenceStatus_create_handle>();
    // Holds the text handles until create has returned. If one of the later steps throws, the
    // batch still releases what was made up to then.
    HandleBatch nested;
    const uint32_t status = pjprojectBindsPjsuabuddystatusToFfi(value.status);
    const telvox_handle statusText = nested.text(value.statusText);
    const uint32_t activity = pjprojectBindsPjrpidactivityToFfi(value.activity);
    const telvox_handle note = nested.text(value.note);
    // The arguments go by position, in field order. The two numbers share one type and so do the
    // two text handles, so a swapped pair would still compile. The new record handle is not put
    // into the batch and therefore outlives this function.
    return create(status, statusText, activity, note);
}

AccountInfo pjprojectBindsAccountinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const int32_t id = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_id>();
    // Flags cross the boundary as uint8_t and become bool through flagFromFfi in the return
    // expression; the other numbers keep their width and sign.
    const uint8_t isDefault = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_isDefault>();
    const telvox_handle uri = read.handle<sym::telvox_pjproject_binds_AccountInfo_get_field_uri>();
    const uint8_t regIsConfigured = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regIsConfigured>();
    const uint8_t regIsActive = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regIsActive>();
    const uint32_t regExpiresSec = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regExpiresSec>();
    // Uses the general status conversion below, without the fallback to the first code of a class
    // that call_records.cpp applies to a call's last status.
    const uint32_t regStatus = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regStatus>();
    const telvox_handle regStatusText =
        read.handle<sym::telvox_pjproject_binds_AccountInfo_get_field_regStatusText>();
    const int32_t regLastErr = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regLastErr>();
    const uint8_t onlineStatus = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_onlineStatus>();
    const telvox_handle onlineStatusText =
        read.handle<sym::telvox_pjproject_binds_AccountInfo_get_field_onlineStatusText>();
    // Designated initializers must stand in the order in which AccountInfo declares its members,
    // so a new field needs the same position here as in the struct. They are also evaluated in
    // that order, whatever the order of the getters above.
    return {
        .id = id,
        .isDefault = flagFromFfi(isDefault),
        .uri = stringFromFfi(uri),
        .regIsConfigured = flagFromFfi(regIsConfigured),
        .regIsActive = flagFromFfi(regIsActive),
        .regExpiresSec = regExpiresSec,
        .regStatus = pjprojectBindsPjsipstatuscodeFromFfi(regStatus),
        .regStatusText = stringFromFfi(regStatusText),
        .regLastErr = regLastErr,
        .onlineStatus = flagFromFfi(onlineStatus),
        .onlineStatusText = stringFromFfi(onlineStatusText),
    };
}

OnRegStateParam pjprojectBindsOnregstateparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle reason = read.handle<sym::telvox_pjproject_binds_OnRegStateParam_get_field_reason>();
    // The two results are kept apart: `code` becomes a SIP status enum, while `status` stays a
    // plain signed number, so a negative value is preserved.
    const uint32_t code = read.value<sym::telvox_pjproject_binds_OnRegStateParam_get_field_code>();
    const int32_t status = read.value<sym::telvox_pjproject_binds_OnRegStateParam_get_field_status>();
    const uint32_t expiration = read.value<sym::telvox_pjproject_binds_OnRegStateParam_get_field_expiration>();
    return {
        .reason = stringFromFfi(reason),
        .code = pjprojectBindsPjsipstatuscodeFromFfi(code),
        .status = status,
        .expiration = expiration,
    };
}

BuddyInfo pjprojectBindsBuddyinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const telvox_handle uri = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_uri>();
    const telvox_handle contact = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_contact>();
    const uint8_t presMonitorEnabled =
        read.value<sym::telvox_pjproject_binds_BuddyInfo_get_field_presMonitorEnabled>();
    const uint32_t subState = read.value<sym::telvox_pjproject_binds_BuddyInfo_get_field_subState>();
    const telvox_handle subStateName = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_subStateName>();
    const uint32_t subTermCode = read.value<sym::telvox_pjproject_binds_BuddyInfo_get_field_subTermCode>();
    const telvox_handle subTermReason = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_subTermReason>();
    // The presence is a record of its own, so its release function is named next to the getter.
    // The text fields around it are fetched without naming one.
    const telvox_handle presStatus =
        read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_presStatus,
                    sym::telvox_pjproject_binds_PresenceStatus_release_handle>();
    const telvox_handle event = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_event>();
    // The nested presence is converted while `read` still exists, and the called function puts its
    // own reader on the same handle. The finished struct consists of strings, enums and a bool, so
    // it can be kept after the native handles are gone.
    return {
        .uri = stringFromFfi(uri),
        .contact = stringFromFfi(contact),
        .presMonitorEnabled = flagFromFfi(presMonitorEnabled),
        .subState = pjprojectBindsPjsipevsubstateFromFfi(subState),
        .subStateName = stringFromFfi(subStateName),
        .subTermCode = pjprojectBindsPjsipstatuscodeFromFfi(subTermCode),
        .subTermReason = stringFromFfi(subTermReason),
        .presStatus = pjprojectBindsPresencestatusFromFfi(presStatus),
        .event = stringFromFfi(event),
    };
}

OnBuddyNotifyParam pjprojectBindsOnbuddynotifyparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    // Even a single text goes through the reader, which keeps the handle available until
    // stringFromFfi has copied it into the struct.
    const telvox_handle msg = read.handle<sym::telvox_pjproject_binds_OnBuddyNotifyParam_get_field_msg>();
    return {
        .msg = stringFromFfi(msg),
    };
}

// Also serves as the converter for the rdata field of the instant message below, so a change to
// how these two texts are read shows up there too.
SipRxData pjprojectBindsSiprxdataFromFfi(telvox_handle data) {
    RecordReader read(data);
    const telvox_handle info = read.handle<sym::telvox_pjproject_binds_SipRxData_get_field_info>();
    const telvox_handle wholeMsg = read.handle<sym::telvox_pjproject_binds_SipRxData_get_field_wholeMsg>();
    return {
        .info = stringFromFfi(info),
        .wholeMsg = stringFromFfi(wholeMsg),
    };
}

OnInstantMessageParam pjprojectBindsOninstantmessageparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle fromUri = read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_fromUri>();
    const telvox_handle toUri = read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_toUri>();
    const telvox_handle contactUri =
        read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_contactUri>();
    const telvox_handle contentType =
        read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_contentType>();
    const telvox_handle msgBody = read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_msgBody>();
    // The received data is a nested record and needs its own release function, unlike the five
    // text handles before it. The handle must stay valid until the converter in the return
    // expression has read it.
    const telvox_handle rdata =
        read.handle<sym::telvox_pjproject_binds_OnInstantMessageParam_get_field_rdata,
                    sym::telvox_pjproject_binds_SipRxData_release_handle>();
    return {
        .fromUri = stringFromFfi(fromUri),
        .toUri = stringFromFfi(toUri),
        .contactUri = stringFromFfi(contactUri),
        .contentType = stringFromFfi(contentType),
        .msgBody = stringFromFfi(msgBody),
        .rdata = pjprojectBindsSiprxdataFromFfi(rdata),
    };
}

// Builds the record in the same way as the presence writer: lookup first, then the texts into the
// batch, then create.
telvox_handle pjprojectBindsSendinstantmessageparamToFfi(const SendInstantMessageParam& value) {
    const auto create = boundOnce<sym::telvox_pjproject_binds_SendInstantMessageParam_create_handle>();
    HandleBatch nested;
    const telvox_handle contentType = nested.text(value.contentType);
    const telvox_handle content = nested.text(value.content);
    // Both arguments are text handles, so only their position tells the content type from the
    // content. The batch ends after create has returned; the result is outside it and goes to the
    // caller.
    return create(contentType, content);
}

}  // namespace telvox
