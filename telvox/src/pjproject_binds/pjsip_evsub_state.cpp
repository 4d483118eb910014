/*
 * Looks up subscription states by number: 4 gives pjsipEvsubStateActive, 7 throws.
 */
#include "telvox/src/pjproject_binds/pjsip_evsub_state.h"


namespace telvox {
PjsipEvsubState pjprojectBindsPjsipevsubstateFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipEvsubState>(number);
}

}  // namespace telvox
