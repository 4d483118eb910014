/*
 * Looks up call roles by number: 1 gives pjsipRoleUas, 2 throws.
 */
#include "telvox/src/pjproject_binds/pjsip_role_e.h"


namespace telvox {
PjsipRoleE pjprojectBindsPjsiproleeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipRoleE>(number);
}

}  // namespace telvox
