/*
 * Converts presence statuses in both directions through one table, so 1 becomes
 * pjsuaBuddyStatusOnline and goes back as 1.
 */
#include "telvox/src/pjproject_binds/pjsua_buddy_status.h"


namespace telvox {
PjsuaBuddyStatus pjprojectBindsPjsuabuddystatusFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaBuddyStatus>(number);
}

std::uint32_t pjprojectBindsPjsuabuddystatusToFfi(PjsuaBuddyStatus value) {
    return enumToFfi(value);
}

}  // namespace telvox
