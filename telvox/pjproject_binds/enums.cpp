/*
 * Gives each native enumeration plain, non-template conversion functions over the shared
 * enumFromFfi and enumToFfi templates, which pick the table from the enum type. An unlisted number
 * ends in StateError rather than a value. Only the status code, buddy status and activity types
 * also convert back to numbers here.
 */
#include "telvox/pjproject_binds/enums.h"

namespace telvox {

PjsipStatusCode pjprojectBindsPjsipstatuscodeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipStatusCode>(number);
}

// Goes through the table rather than a cast, so value must be one of its entries; pjsipScOk gives
// 200.
std::uint32_t pjprojectBindsPjsipstatuscodeToFfi(PjsipStatusCode value) {
    return enumToFfi(value);
}

PjsipInvState pjprojectBindsPjsipinvstateFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipInvState>(number);
}

PjsipRoleE pjprojectBindsPjsiproleeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipRoleE>(number);
}

PjsipEvsubState pjprojectBindsPjsipevsubstateFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipEvsubState>(number);
}

PjmediaType pjprojectBindsPjmediatypeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjmediaType>(number);
}

// A combined direction has its own entry: 3 gives pjmediaDirEncodingDecoding, while 4 throws.
PjmediaDir pjprojectBindsPjmediadirFromFfi(std::uint32_t number) {
    return enumFromFfi<PjmediaDir>(number);
}

PjsuaCallMediaStatus pjprojectBindsPjsuacallmediastatusFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaCallMediaStatus>(number);
}

PjsuaMedTpSt pjprojectBindsPjsuamedtpstFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaMedTpSt>(number);
}

PjsuaBuddyStatus pjprojectBindsPjsuabuddystatusFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaBuddyStatus>(number);
}

std::uint32_t pjprojectBindsPjsuabuddystatusToFfi(PjsuaBuddyStatus value) {
    return enumToFfi(value);
}

PjrpidActivity pjprojectBindsPjrpidactivityFromFfi(std::uint32_t number) {
    return enumFromFfi<PjrpidActivity>(number);
}

std::uint32_t pjprojectBindsPjrpidactivityToFfi(PjrpidActivity value) {
    return enumToFfi(value);
}

}  // namespace telvox
