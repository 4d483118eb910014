/*
 * Copies a registration result from the core's handle into a struct. The code must be one that
 * PjsipStatusCode lists: 0 gives pjsipScNull and 423 gives pjsipScIntervalTooBrief, but 299 throws
 * StateError and the whole result is lost to the caller.
 */
#include "telvox/src/pjproject_binds/on_reg_state_param.h"

#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

OnRegStateParam pjprojectBindsOnregstateparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle reason = read.handle<sym::telvox_pjproject_binds_OnRegStateParam_get_field_reason>();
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

}  // namespace telvox
