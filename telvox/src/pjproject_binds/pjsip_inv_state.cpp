/*
 * Looks up call states by number: 5 gives pjsipInvStateConfirmed, 7 throws.
 */
#include "telvox/src/pjproject_binds/pjsip_inv_state.h"


namespace telvox {
PjsipInvState pjprojectBindsPjsipinvstateFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipInvState>(number);
}

}  // namespace telvox
