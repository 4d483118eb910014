/*
 * Maps enumerations to and from the raw numbers that cross the native boundary, with one constexpr
 * table per type behind the conversions. A FromFfi call passes its number to enumFromFfi, which
 * finds the type's table through an enumTableOf overload and returns the matching enumerator or
 * throws; enumToFfi takes the same route backwards. The tables are constants, so conversions share
 * no changing state and need no set-up call. Adding a value takes two edits, the enumerator and
 * its table entry, since an enumerator without an entry is still refused when its number arrives.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/enum_table.h"
#include "telvox/errors.h"

// The engine's enumerations: each holds the numbers the SIP core uses and has a
// table that names its values for logs and records. Every ...FromFfi throws
// StateError for a number the enumeration does not hold.

namespace telvox {

// The enumerator carries its number, so an entry is spelt once per value.
#define TELVOX_NATIVE_ENUM_ENTRY(value) \
    platform::EnumEntry<decltype(value), std::uint32_t> { value, static_cast<std::uint32_t>(value), #value }

// A number the table lacks is never turned into a value: there is no nearest
// match and no default.
template <typename E>
E enumFromFfi(std::uint32_t number) {
    // E{} only selects the enumTableOf overload; its zero value is not looked up. The overloads
    // stand below this template and are found by argument-dependent lookup when it is
    // instantiated, so each must live in the namespace of its enum. For PjsipStatusCode, 180 gives
    // pjsipScRinging.
    if (const auto value = enumTableOf(E{}).fromWire(number)) return *value;
    // The text carries both the rejected number and the type's name from the table, so a log line
    // shows which enumeration lacked, say, 409.
    throw StateError("Invalid numeric value " + std::to_string(number) + " for " +
                     std::string(enumTableOf(E{}).enumName()) + " enum.");
}

// The reverse lookup, with the value itself choosing the overload. The result is dereferenced
// without a test, so the caller must pass an enumerator that has a table entry.
template <typename E>
std::uint32_t enumToFfi(E value) {
    return *enumTableOf(value).toWire(value);
}

// SIP status code; pjsipScNull stands for no code at all. The set is closed:
// a code that is not listed here is refused at the native boundary.
enum class PjsipStatusCode : std::uint32_t {
    // Zero has its own table entry, so a native zero converts to this value instead of throwing.
    pjsipScNull = 0,
    pjsipScTrying = 100,
    pjsipScRinging = 180,
    pjsipScCallBeingForwarded = 181,
    pjsipScQueued = 182,
    pjsipScProgress = 183,
    pjsipScOk = 200,
    // The listed 2xx codes are 200 and 202 only, so 204 throws StateError rather than counting as
    // success.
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
    // The table copies this spelling, so 485 is named pjsipAcAmbiguous there and a search for the
    // pjsipSc prefix passes over it.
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

// The lambda is called on the spot, which keeps the using enum inside it and lets each entry name
// its value without the type. That matters because the macro stringises what it is given: the
// entry reads pjsipScOk, not PjsipStatusCode::pjsipScOk. As an inline constexpr variable the table
// is a compile-time constant and one object across the sources that include the header.
inline constexpr auto pjsipStatusCodeTable = [] {
    using enum PjsipStatusCode;
    // Each entry holds the enumerator, its number and its spelling, for example pjsipScBusyHere,
    // 486 and that same word as text, so renaming an enumerator also changes the name the table
    // holds for it.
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

// The parameter is unnamed because only its type counts. The return type is deduced from the
// table, so the body has to be visible before a call, and the reference stays valid because the
// table has static storage duration.
constexpr const auto& enumTableOf(PjsipStatusCode) { return pjsipStatusCodeTable; }

// Numbers between the listed codes are refused too, such as 199 or 605.
PjsipStatusCode pjprojectBindsPjsipstatuscodeFromFfi(std::uint32_t number);
std::uint32_t pjprojectBindsPjsipstatuscodeToFfi(PjsipStatusCode value);

// INVITE session state of a call.
enum class PjsipInvState : std::uint32_t {
    // No INVITE has been sent or received yet.
    pjsipInvStateNull = 0,
    // The calling side once its INVITE is sent; pjsipInvStateIncoming is the counterpart on the
    // receiving side.
    pjsipInvStateCalling = 1,
    pjsipInvStateIncoming = 2,
    // Reached on a provisional response that carries a To tag, so a call can pass over this state.
    pjsipInvStateEarly = 3,
    // A 2xx response has been sent or received, but the ACK is still to come.
    pjsipInvStateConnecting = 4,
    // Follows the ACK, so a 200 answer alone does not bring a call here.
    pjsipInvStateConfirmed = 5,
    // Ends the session whether or not it was ever confirmed, so reaching it does not mean the call
    // was answered.
    pjsipInvStateDisconnected = 6,
};

// Covers 0 to 6 without a gap, so 7 is the first number refused.
inline constexpr auto pjsipInvStateTable = [] {
    using enum PjsipInvState;
    return platform::makeEnumTable<PjsipInvState, std::uint32_t>("PjsipInvState", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateCalling),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateIncoming),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateEarly),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateConnecting),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateConfirmed),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateDisconnected),
    });
}();

constexpr const auto& enumTableOf(PjsipInvState) { return pjsipInvStateTable; }

PjsipInvState pjprojectBindsPjsipinvstateFromFfi(std::uint32_t number);

// Whether this side started the call (client) or received it (server).
enum class PjsipRoleE : std::uint32_t {
    // As this is 0, a zeroed role number reads as the calling side, not as an absent role: the set
    // has no null entry.
    pjsipRoleUac = 0,
    pjsipRoleUas = 1,
};

inline constexpr auto pjsipRoleETable = [] {
    using enum PjsipRoleE;
    return platform::makeEnumTable<PjsipRoleE, std::uint32_t>("PjsipRoleE", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsipRoleUac),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipRoleUas),
    });
}();

constexpr const auto& enumTableOf(PjsipRoleE) { return pjsipRoleETable; }

// Only 0 and 1 convert; 2 already throws.
PjsipRoleE pjprojectBindsPjsiproleeFromFfi(std::uint32_t number);

// State of an event subscription.
enum class PjsipEvsubState : std::uint32_t {
    pjsipEvsubStateNull = 0,
    pjsipEvsubStateSent = 1,
    // Accepted is not yet active: the notifier's NOTIFY then reports whether the subscription is
    // pending or active.
    pjsipEvsubStateAccepted = 2,
    pjsipEvsubStatePending = 3,
    pjsipEvsubStateActive = 4,
    pjsipEvsubStateTerminated = 5,
    // A real entry, unlike a number outside the table: 6 converts to this value, while 7 throws.
    pjsipEvsubStateUnknown = 6,
};

inline constexpr auto pjsipEvsubStateTable = [] {
    using enum PjsipEvsubState;
    return platform::makeEnumTable<PjsipEvsubState, std::uint32_t>("PjsipEvsubState", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateSent),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateAccepted),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStatePending),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateActive),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateTerminated),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateUnknown),
    });
}();

constexpr const auto& enumTableOf(PjsipEvsubState) { return pjsipEvsubStateTable; }

PjsipEvsubState pjprojectBindsPjsipevsubstateFromFfi(std::uint32_t number);

// Kind of a media stream.
enum class PjmediaType : std::uint32_t {
    pjmediaTypeNone = 0,
    pjmediaTypeAudio = 1,
    pjmediaTypeVideo = 2,
    pjmediaTypeApplication = 3,
    // Not a catch-all for new kinds: 5 throws instead of becoming this value.
    pjmediaTypeUnknown = 4,
};

inline constexpr auto pjmediaTypeTable = [] {
    using enum PjmediaType;
    return platform::makeEnumTable<PjmediaType, std::uint32_t>("PjmediaType", {
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeAudio),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeVideo),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeApplication),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeUnknown),
    });
}();

constexpr const auto& enumTableOf(PjmediaType) { return pjmediaTypeTable; }

PjmediaType pjprojectBindsPjmediatypeFromFfi(std::uint32_t number);

// Direction of a media stream.
enum class PjmediaDir : std::uint32_t {
    pjmediaDirNone = 0,
    // Media this side encodes and sends to the remote party.
    pjmediaDirEncoding = 1,
    // Media received from the remote party and decoded here.
    pjmediaDirDecoding = 2,
    // The two directions combined as bits: 1 | 2 = 3. A comparison with pjmediaDirEncoding alone
    // misses two-way streams, so a test for sending has to accept this value as well.
    pjmediaDirEncodingDecoding = 3,
};

// Lists all four combinations of the two direction bits, so a mask of just those bits has an
// entry.
inline constexpr auto pjmediaDirTable = [] {
    using enum PjmediaDir;
    return platform::makeEnumTable<PjmediaDir, std::uint32_t>("PjmediaDir", {
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirEncoding),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirDecoding),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirEncodingDecoding),
    });
}();

constexpr const auto& enumTableOf(PjmediaDir) { return pjmediaDirTable; }

PjmediaDir pjprojectBindsPjmediadirFromFfi(std::uint32_t number);

// State of one media stream of a call, hold included.
enum class PjsuaCallMediaStatus : std::uint32_t {
    pjsuaCallMediaNone = 0,
    pjsuaCallMediaActive = 1,
    // Hold set by this side, while pjsuaCallMediaRemoteHold is hold set by the other party. Both
    // differ from pjsuaCallMediaActive, so a test for active alone leaves out held media.
    pjsuaCallMediaLocalHold = 2,
    pjsuaCallMediaRemoteHold = 3,
    pjsuaCallMediaError = 4,
};

inline constexpr auto pjsuaCallMediaStatusTable = [] {
    using enum PjsuaCallMediaStatus;
    return platform::makeEnumTable<PjsuaCallMediaStatus, std::uint32_t>("PjsuaCallMediaStatus", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaActive),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaLocalHold),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaRemoteHold),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaError),
    });
}();

constexpr const auto& enumTableOf(PjsuaCallMediaStatus) { return pjsuaCallMediaStatusTable; }

PjsuaCallMediaStatus pjprojectBindsPjsuacallmediastatusFromFfi(std::uint32_t number);

// State of a call's media transport.
enum class PjsuaMedTpSt : std::uint32_t {
    pjsuaMedTpNull = 0,
    // Creation can finish asynchronously, so a transport may be seen in this state before it is
    // idle.
    pjsuaMedTpCreating = 1,
    pjsuaMedTpIdle = 2,
    pjsuaMedTpInit = 3,
    pjsuaMedTpRunning = 4,
    // Numbered above pjsuaMedTpRunning without being a later stage, so an ordered comparison such
    // as "at least running" would also take in a disabled transport.
    pjsuaMedTpDisabled = 5,
};

inline constexpr auto pjsuaMedTpStTable = [] {
    using enum PjsuaMedTpSt;
    return platform::makeEnumTable<PjsuaMedTpSt, std::uint32_t>("PjsuaMedTpSt", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpCreating),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpIdle),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpInit),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpRunning),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpDisabled),
    });
}();

constexpr const auto& enumTableOf(PjsuaMedTpSt) { return pjsuaMedTpStTable; }

PjsuaMedTpSt pjprojectBindsPjsuamedtpstFromFfi(std::uint32_t number);

// Basic presence status of a buddy or of our own publication.
enum class PjsuaBuddyStatus : std::uint32_t {
    // Presence is not known, which differs from pjsuaBuddyStatusOffline; a zero number gives this
    // value.
    pjsuaBuddyStatusUnknown = 0,
    pjsuaBuddyStatusOnline = 1,
    pjsuaBuddyStatusOffline = 2,
};

inline constexpr auto pjsuaBuddyStatusTable = [] {
    using enum PjsuaBuddyStatus;
    return platform::makeEnumTable<PjsuaBuddyStatus, std::uint32_t>("PjsuaBuddyStatus", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusUnknown),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusOnline),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusOffline),
    });
}();

constexpr const auto& enumTableOf(PjsuaBuddyStatus) { return pjsuaBuddyStatusTable; }

PjsuaBuddyStatus pjprojectBindsPjsuabuddystatusFromFfi(std::uint32_t number);
// The outbound direction: pjsuaBuddyStatusOffline becomes 2.
std::uint32_t pjprojectBindsPjsuabuddystatusToFfi(PjsuaBuddyStatus value);

// Rich-presence activity of a buddy or of our own publication.
enum class PjrpidActivity : std::uint32_t {
    // Activity is separate from PjsuaBuddyStatus: an online buddy can be away or busy, or carry
    // this value when no activity is known.
    pjrpidActivityUnknown = 0,
    pjrpidActivityAway = 1,
    pjrpidActivityBusy = 2,
};

// The entries run from 0 to 2, so 3 is refused.
inline constexpr auto pjrpidActivityTable = [] {
    using enum PjrpidActivity;
    return platform::makeEnumTable<PjrpidActivity, std::uint32_t>("PjrpidActivity", {
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityUnknown),
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityAway),
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityBusy),
    });
}();

constexpr const auto& enumTableOf(PjrpidActivity) { return pjrpidActivityTable; }

PjrpidActivity pjprojectBindsPjrpidactivityFromFfi(std::uint32_t number);
// The value must have a table entry, as enumToFfi requires; pjrpidActivityBusy gives 2.
std::uint32_t pjprojectBindsPjrpidactivityToFfi(PjrpidActivity value);

}  // namespace telvox
