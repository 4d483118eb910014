#include "telvox/src/pjproject_binds/pjsip_status_code.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsipStatusCode;

constexpr std::array<NativeEnumEntry<PjsipStatusCode>, 56> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScTrying),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRinging),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScCallBeingForwarded),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScQueued),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScProgress),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScOk),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScAccepted),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScMultipleChoices),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScMovedPermanently),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScMovedTemporarily),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScUseProxy),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScAlternativeService),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScBadRequest),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScUnauthorized),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScPaymentRequired),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScForbidden),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScNotFound),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScMethodNotAllowed),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScNotAcceptable),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScProxyAuthenticationRequired),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRequestTimeout),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScGone),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRequestEntityTooLarge),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRequestUriTooLong),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScUnsupportedMediaType),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScUnsupportedUriScheme),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScBadExtension),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScExtensionRequired),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScSessionTimerTooSmall),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScIntervalTooBrief),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScTemporarilyUnavailable),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScCallTsxDoesNotExist),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScLoopDetected),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScTooManyHops),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScAddressIncomplete),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipAcAmbiguous),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScBusyHere),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRequestTerminated),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScNotAcceptableHere),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScBadEvent),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRequestUpdated),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScRequestPending),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScUndecipherable),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScInternalServerError),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScNotImplemented),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScBadGateway),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScServiceUnavailable),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScServerTimeout),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScVersionNotSupported),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScMessageTooLarge),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScPreconditionFailure),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScBusyEverywhere),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScDecline),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScDoesNotExistAnywhere),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipScNotAcceptableAnywhere),
}};

}  // namespace

PjsipStatusCode pjprojectBindsPjsipstatuscodeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipStatusCode>(number);
}

std::uint32_t pjprojectBindsPjsipstatuscodeToFfi(PjsipStatusCode value) {
    return enumToFfi(value);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsipStatusCode, std::uint32_t>>
platform::EnumTable<telvox::PjsipStatusCode>::entries() {
    return telvox::kEntries;
}
