/*
 * Converts a presence between the C++ struct and the core's record handle. Reading takes all four
 * fields from the handle first and converts them afterwards; writing makes the two text handles
 * first and passes them to the core's create function with the two enumeration numbers.
 */
#include "telvox/src/pjproject_binds/presence_status.h"

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

PresenceStatus pjprojectBindsPresencestatusFromFfi(telvox_handle presence) {
    RecordReader read(presence);
    const uint32_t status = read.value<sym::telvox_pjproject_binds_PresenceStatus_get_field_status>();
    const telvox_handle statusText = read.handle<sym::telvox_pjproject_binds_PresenceStatus_get_field_statusText>();
    const uint32_t activity = read.value<sym::telvox_pjproject_binds_PresenceStatus_get_field_activity>();
    const telvox_handle note = read.handle<sym::telvox_pjproject_binds_PresenceStatus_get_field_note>();
    // Converted while `read` still holds both text handles: if the status number is rejected here,
    // they are released all the same.
    return {
        .status = pjprojectBindsPjsuabuddystatusFromFfi(status),
        .statusText = stringFromFfi(statusText),
        .activity = pjprojectBindsPjrpidactivityFromFfi(activity),
        .note = stringFromFfi(note),
    };
}

telvox_handle pjprojectBindsPresencestatusToFfi(const PresenceStatus& value) {
    const auto create = boundOnce<sym::telvox_pjproject_binds_PresenceStatus_create_handle>();
    // Must outlive the create call below, since it holds the text handles passed there; they go
    // when the function returns.
    HandleBatch nested;
    const uint32_t status = pjprojectBindsPjsuabuddystatusToFfi(value.status);
    const telvox_handle statusText = nested.text(value.statusText);
    const uint32_t activity = pjprojectBindsPjrpidactivityToFfi(value.activity);
    const telvox_handle note = nested.text(value.note);
    return create(status, statusText, activity, note);
}

}  // namespace telvox
