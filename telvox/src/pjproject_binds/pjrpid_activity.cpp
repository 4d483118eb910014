/*
 * Converts presence activities in both directions through one table, so 2 becomes
 * pjrpidActivityBusy and goes back as 2.
 */
#include "telvox/src/pjproject_binds/pjrpid_activity.h"


namespace telvox {
PjrpidActivity pjprojectBindsPjrpidactivityFromFfi(std::uint32_t number) {
    return enumFromFfi<PjrpidActivity>(number);
}

std::uint32_t pjprojectBindsPjrpidactivityToFfi(PjrpidActivity value) {
    return enumToFfi(value);
}

}  // namespace telvox
