/*
 * Pairs each listed SIP status code with its number and name in a compile-time table. The
 * templates enumFromFfi and enumToFfi reach that table through the enumTableOf overload, so the
 * enum, the entries and the overload have to change together. Event records such as a registration
 * result or a transfer report convert their code this way, which means a code without an entry
 * stops the whole record from being read.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// SIP status code; pjsipScNull stands for no code at all. The set is closed:
// a code that is not listed here is refused at the native boundary.
enum class PjsipStatusCode : std::uint32_t {
    // Zero lies outside the SIP range and so can mark an absent code; the parameter structs use it
    // as their starting value.
    pjsipScNull = 0,
    // Codes in the 100s are provisional: the request is still in progress and a final answer is
    // yet to come.
    pjsipScTrying = 100,
    pjsipScRinging = 180,
    pjsipScCallBeingForwarded = 181,
    pjsipScQueued = 182,
    pjsipScProgress = 183,
    // From 200 upwards an answer is final. Of the successes just 200 and 202 are listed, so 204
    // throws StateError on reading.
    pjsipScOk = 200,
    pjsipScAccepted = 202,
    pjsipScMultipleChoices = 300,
    pjsipScMovedPermanently = 301,
    pjsipScMovedTemporarily = 302,
    pjsipScUseProxy = 305,
    pjsipScAlternativeService = 380,
    pjsipScBadRequest = 400,
    // A challenge from the server or registrar itself, while 407 comes from a proxy; both invite
    // the client to repeat the request with credentials.
    pjsipScUnauthorized = 401,
    pjsipScPaymentRequired = 402,
    pjsipScForbidden = 403,
    pjsipScNotFound = 404,
    pjsipScMethodNotAllowed = 405,
    pjsipScNotAcceptable = 406,
    pjsipScProxyAuthenticationRequired = 407,
    pjsipScRequestTimeout = 408,
    // The numbering has gaps: 409, 411 and 412 have no entry, and a lookup of 412 fails instead of
    // falling back to 400.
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
    // The peer has no matching dialog or transaction, unlike 404, where the user was not found.
    pjsipScCallTsxDoesNotExist = 481,
    pjsipScLoopDetected = 482,
    pjsipScTooManyHops = 483,
    pjsipScAddressIncomplete = 484,
    // The prefix here is pjsipAc, unlike its neighbours. The entry macro turns the identifier into
    // the table's text, so renaming it would change that text too.
    pjsipAcAmbiguous = 485,
    // Busy at this endpoint, whereas 600 means busy everywhere; keep the two apart when deciding
    // whether another endpoint may be tried.
    pjsipScBusyHere = 486,
    // The usual final answer to an INVITE that was cancelled, so it often marks a call given up
    // before pick-up and not a fault.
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

// A new code needs both an enumerator above and an entry here. Without the entry, enumFromFfi
// finds no match for the number, and enumToFfi relies on a match because it dereferences the
// lookup result directly.
inline constexpr auto pjsipStatusCodeTable = [] {
    using enum PjsipStatusCode;
    // With the enumerators brought into scope, entries can use bare names, and the macro's text
    // for 200 is "pjsipScOk" without the enum's name in front.
    return platform::makeEnumTable<PjsipStatusCode, std::uint32_t>("PjsipStatusCode", {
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
    });
}();

// Returns a reference to the one shared table, so a lookup copies nothing; the parameter serves to
// select the overload.
constexpr const auto& enumTableOf(PjsipStatusCode) { return pjsipStatusCodeTable; }

// Throws StateError for a number the enumeration does not hold.
PjsipStatusCode pjprojectBindsPjsipstatuscodeFromFfi(std::uint32_t number);
// Writes the number from the value's table entry: pjsipScNull gives 0 and pjsipScDecline gives
// 603.
std::uint32_t pjprojectBindsPjsipstatuscodeToFfi(PjsipStatusCode value);

}  // namespace telvox

