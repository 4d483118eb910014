/*
 * Copies a transfer progress report from the core's handle into a struct, converting the status
 * number to an enum, the reason to a string and the two one-byte flags to bool.
 */
#include "telvox/src/pjproject_binds/on_call_transfer_status_param.h"

#include "telvox/src/native_flag.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

OnCallTransferStatusParam pjprojectBindsOncalltransferstatusparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const uint32_t statusCode =
        read.value<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_statusCode>();
    const telvox_handle reason =
        read.handle<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_reason>();
    const uint8_t finalNotify =
        read.value<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_finalNotify>();
    const uint8_t cont = read.value<sym::telvox_pjproject_binds_OnCallTransferStatusParam_get_field_cont>();
    // The initialisers run in order, so a status code without a table entry, such as 299, throws
    // StateError before the reason is converted, and no partial struct comes back.
    return {
        .statusCode = pjprojectBindsPjsipstatuscodeFromFfi(statusCode),
        .reason = stringFromFfi(reason),
        .finalNotify = flagFromFfi(finalNotify),
        .cont = flagFromFfi(cont),
    };
}

}  // namespace telvox
