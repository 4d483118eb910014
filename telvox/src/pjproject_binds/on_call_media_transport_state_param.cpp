/*
 * Copies a media transport change from the core's handle into a struct. The state number goes
 * through its enum conversion, while the index and the two result codes are kept as plain
 * integers.
 */
#include "telvox/src/pjproject_binds/on_call_media_transport_state_param.h"

#include "telvox/src/native_symbols.h"
#include "telvox/src/record_reader.h"

namespace telvox {

OnCallMediaTransportStateParam pjprojectBindsOncallmediatransportstateparamFromFfi(telvox_handle param) {
    RecordReader read(param);
    const uint32_t medIdx = read.value<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_get_field_medIdx>();
    const uint32_t state = read.value<sym::telvox_pjproject_binds_OnCallMediaTransportStateParam_get_field_state>();
    // Both result codes are signed, unlike the index and the state, so a negative value keeps its
    // sign.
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

}  // namespace telvox
