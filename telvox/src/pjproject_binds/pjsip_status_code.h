#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// SIP status code; pjsipScNull stands for no code at all. The set is closed:
// a code that is not listed here is refused at the native boundary.
enum class PjsipStatusCode : std::uint32_t {
    pjsipScNull = 0,
    pjsipScTrying = 100,
    pjsipScRinging = 180,
    pjsipScCallBeingForwarded = 181,
    pjsipScQueued = 182,
    pjsipScProgress = 183,
    pjsipScOk = 200,
    pjsipScAccepted = 202,
    pjsipScMultipleChoices = 300,
    pjsipScMovedPermanently = 301,
    pjsipScMovedTemporarily = 302,
    pjsipScUseProxy = 305,
    pjsipScAlternativeService = 380,
    pjsipScBadRequest = 400,
    pjsipScUnauthorized = 401,
    pjsipScPaymentRequired = 402,
    pjsipScForbidden = 403,
    pjsipScNotFound = 404,
    pjsipScMethodNotAllowed = 405,
    pjsipScNotAcceptable = 406,
    pjsipScProxyAuthenticationRequired = 407,
    pjsipScRequestTimeout = 408,
    pjsipScGone = 410,
    pjsipScRequestEntityTooLarge = 413,
    pjsipScRequestUriTooLong = 414,
    pjsipScUnsupportedMediaType = 415,
    pjsipScUnsupportedUriScheme = 416,
    pjsipScBadExtension = 420,
    pjsipScExtensionRequired = 421,
    pjsipScSessionTimerTooSmall = 422,
    pjsipScIntervalTooBrief = 423,
    pjsipScTemporarilyUnavailable = 480,
    pjsipScCallTsxDoesNotExist = 481,
    pjsipScLoopDetected = 482,
    pjsipScTooManyHops = 483,
    pjsipScAddressIncomplete = 484,
    pjsipAcAmbiguous = 485,
    pjsipScBusyHere = 486,
    pjsipScRequestTerminated = 487,
    pjsipScNotAcceptableHere = 488,
    pjsipScBadEvent = 489,
    pjsipScRequestUpdated = 490,
    pjsipScRequestPending = 491,
    pjsipScUndecipherable = 493,
    pjsipScInternalServerError = 500,
    pjsipScNotImplemented = 501,
    pjsipScBadGateway = 502,
    pjsipScServiceUnavailable = 503,
    pjsipScServerTimeout = 504,
    pjsipScVersionNotSupported = 505,
    pjsipScMessageTooLarge = 513,
    pjsipScPreconditionFailure = 580,
    pjsipScBusyEverywhere = 600,
    pjsipScDecline = 603,
    pjsipScDoesNotExistAnywhere = 604,
    pjsipScNotAcceptableAnywhere = 606,
};

// Throws StateError for a number the enumeration does not hold.
PjsipStatusCode pjprojectBindsPjsipstatuscodeFromFfi(std::uint32_t number);
std::uint32_t pjprojectBindsPjsipstatuscodeToFfi(PjsipStatusCode value);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsipStatusCode> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsipStatusCode";
    static std::span<const EnumEntry<telvox::PjsipStatusCode, Wire>> entries();
};
