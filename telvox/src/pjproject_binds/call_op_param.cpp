/*
 * Carries a call operation's parameters across the boundary both ways. Reading copies the fields
 * out of a core record; writing makes handles for the nested setting and the text, then passes
 * them with the two numbers to the core's create function.
 */
#include "telvox/src/pjproject_binds/call_op_param.h"

#include "telvox/src/handle_batch.h"
#include "telvox/src/native_strings.h"
#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

CallOpParam pjprojectBindsCallopparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const telvox_handle opt =
        read.handle<sym::telvox_pjproject_binds_CallOpParam_get_field_opt,
                    sym::telvox_pjproject_binds_CallSetting_release_handle>();
    const uint32_t statusCode = read.value<sym::telvox_pjproject_binds_CallOpParam_get_field_statusCode>();
    const telvox_handle reason = read.handle<sym::telvox_pjproject_binds_CallOpParam_get_field_reason>();
    const uint32_t options = read.value<sym::telvox_pjproject_binds_CallOpParam_get_field_options>();
    return {
        .opt = pjprojectBindsCallsettingFromFfi(opt),
        .statusCode = pjprojectBindsPjsipstatuscodeFromFfi(statusCode),
        .reason = stringFromFfi(reason),
        .options = options,
    };
}

telvox_handle pjprojectBindsCallopparamToFfi(const CallOpParam& value) {
    // Bound before the nested handles are made, so a missing symbol throws while there is nothing
    // to release.
    const auto create = boundOnce<sym::telvox_pjproject_binds_CallOpParam_create_handle>();
    // Holds the setting and reason handles until the function ends, after create has run; the new
    // record's handle isn't in it and passes to the caller.
    HandleBatch nested;
    const telvox_handle opt = nested.take<sym::telvox_pjproject_binds_CallSetting_release_handle>(
        [&] { return pjprojectBindsCallsettingToFfi(value.opt); });
    const uint32_t statusCode = pjprojectBindsPjsipstatuscodeToFfi(value.statusCode);
    const telvox_handle reason = nested.text(value.reason);
    const uint32_t options = value.options;
    return create(opt, statusCode, reason, options);
}

}  // namespace telvox
