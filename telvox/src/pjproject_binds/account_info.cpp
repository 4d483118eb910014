/*
 * Turns an account record held by the core into a plain AccountInfo in two steps. The getters run
 * first, through a RecordReader on the record handle, and the return statement then converts what
 * they gave into app types.
 */
#include "telvox/src/pjproject_binds/account_info.h"

#include "telvox/src/native_flag.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

AccountInfo pjprojectBindsAccountinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const int32_t id = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_id>();
    // Kept as the raw byte until the return, where a 2 becomes true just as a 1 does.
    const uint8_t isDefault = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_isDefault>();
    // A text field yields a handle of its own; stringFromFfi reads it without releasing it, so the
    // reader has to outlive the conversion below.
    const telvox_handle uri = read.handle<sym::telvox_pjproject_binds_AccountInfo_get_field_uri>();
    const uint8_t regIsConfigured = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regIsConfigured>();
    const uint8_t regIsActive = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regIsActive>();
    const uint32_t regExpiresSec = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regExpiresSec>();
    const uint32_t regStatus = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regStatus>();
    const telvox_handle regStatusText =
        read.handle<sym::telvox_pjproject_binds_AccountInfo_get_field_regStatusText>();
    const int32_t regLastErr = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_regLastErr>();
    const uint8_t onlineStatus = read.value<sym::telvox_pjproject_binds_AccountInfo_get_field_onlineStatus>();
    const telvox_handle onlineStatusText =
        read.handle<sym::telvox_pjproject_binds_AccountInfo_get_field_onlineStatusText>();
    // The initialisers follow the declaration order of AccountInfo, as C++ demands; a field moved
    // in the struct has to move here too.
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

}  // namespace telvox
