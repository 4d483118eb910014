/*
 * Converts SIP status codes in both directions through one table, so 486 becomes pjsipScBusyHere
 * and goes back as 486.
 */
#include "telvox/src/pjproject_binds/pjsip_status_code.h"


namespace telvox {
PjsipStatusCode pjprojectBindsPjsipstatuscodeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipStatusCode>(number);
}

std::uint32_t pjprojectBindsPjsipstatuscodeToFfi(PjsipStatusCode value) {
    return enumToFfi(value);
}

}  // namespace telvox
