/*
 * Builds a BuddyInfo from a core record, getters first and conversions second. Besides texts and
 * numbers the record holds a nested presence record, which comes as a handle and has its own
 * reader.
 */
#include "telvox/src/pjproject_binds/buddy_info.h"

#include "telvox/src/native_flag.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

BuddyInfo pjprojectBindsBuddyinfoFromFfi(telvox_handle info) {
    RecordReader read(info);
    const telvox_handle uri = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_uri>();
    const telvox_handle contact = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_contact>();
    const uint8_t presMonitorEnabled =
        read.value<sym::telvox_pjproject_binds_BuddyInfo_get_field_presMonitorEnabled>();
    // The state and the termination code are both uint32_t until the return, where two different
    // enum converters take them; the compiler would not notice a swap.
    const uint32_t subState = read.value<sym::telvox_pjproject_binds_BuddyInfo_get_field_subState>();
    const telvox_handle subStateName = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_subStateName>();
    const uint32_t subTermCode = read.value<sym::telvox_pjproject_binds_BuddyInfo_get_field_subTermCode>();
    const telvox_handle subTermReason = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_subTermReason>();
    // This handle is a record, not a text, so its release symbol is named as the second argument;
    // a wrong symbol would release it as another type.
    const telvox_handle presStatus =
        read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_presStatus,
                    sym::telvox_pjproject_binds_PresenceStatus_release_handle>();
    const telvox_handle event = read.handle<sym::telvox_pjproject_binds_BuddyInfo_get_field_event>();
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

}  // namespace telvox
