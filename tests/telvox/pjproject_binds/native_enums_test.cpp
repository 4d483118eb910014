/*
 * Pins the enumeration tables that translate between the core's numbers, C++ values, names and
 * text forms. Each enumeration's test hands its expected names and numbers to expectTable, which
 * compares them with the real table in order and converts every entry both ways. The remaining
 * tests cover input outside the tables: an unknown number raises a StateError that names it, while
 * an unknown name yields an empty optional. A change to a table has to be matched here, including
 * the order of its entries.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "telvox/errors.h"
#include "telvox/pjproject_binds/enums.h"

using namespace telvox;

namespace {

// One row of an expected table; the row's position counts too, since expectTable compares entry by
// entry.
struct Expected {
    std::string name;
    std::uint32_t number;
};

// Checks the whole table of one enumeration against the expected names and
// numbers in declaration order: number to value, value to number (through
// the routine towards the core where the enumeration has one), name and text
// form.
template <typename E>
void expectTable(const std::string& typeName, const std::vector<Expected>& expected,
                 E (*fromFfi)(std::uint32_t), std::uint32_t (*toFfi)(E) = nullptr) {
    // The value-initialised E{} only selects the table by its type; which enumerator it holds does
    // not matter.
    const auto& entries = enumTableOf(E{}).entries();
    // This has to be an ASSERT: the loop indexes entries by the expected size, so a shorter table
    // would be read past its end. It also catches extra entries, which the loop would never visit.
    ASSERT_EQ(entries.size(), expected.size()) << typeName;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The trace adds the type and entry name to each failure below, which otherwise would
        // point at the same few lines for every enumeration.
        SCOPED_TRACE(typeName + " " + expected[i].name);
        EXPECT_EQ(entries[i].name, expected[i].name) << "declaration order";
        const E value = fromFfi(expected[i].number);
        EXPECT_EQ(platform::enumName(value), expected[i].name);
        // The text form puts the type name and a dot before the entry name, as in
        // "PjsipRoleE.pjsipRoleUas".
        EXPECT_EQ(platform::enumText(value), typeName + "." + expected[i].name);
        // fromName returns an optional, so an entry it cannot find compares unequal and fails here
        // without being dereferenced.
        EXPECT_EQ(enumTableOf(E{}).fromName(expected[i].name), value);
        EXPECT_EQ(enumTableOf(E{}).toWire(value), expected[i].number);
        // The pointer stays null for enumerations tested without a routine towards the core; for
        // those, toWire above is the only check of the way back.
        if (toFfi) {
            EXPECT_EQ(toFfi(value), expected[i].number);
        }
    }
}

}  // namespace

// The numbers run from 0 to 6 without gaps, so 7 is the first one refused in the rejection test
// below.
TEST(NativeEnums, PjsipInvStateConvertsEveryValueBothWays) {
    expectTable<PjsipInvState>("PjsipInvState",
                       {
                           {"pjsipInvStateNull", 0},
                           {"pjsipInvStateCalling", 1},
                           {"pjsipInvStateIncoming", 2},
                           {"pjsipInvStateEarly", 3},
                           {"pjsipInvStateConnecting", 4},
                           {"pjsipInvStateConfirmed", 5},
                           {"pjsipInvStateDisconnected", 6},
                       },
                       pjprojectBindsPjsipinvstateFromFfi);
}

// With only two entries, 2 is already outside the table.
TEST(NativeEnums, PjsipRoleEConvertsEveryValueBothWays) {
    expectTable<PjsipRoleE>("PjsipRoleE",
                       {
                           {"pjsipRoleUac", 0},
                           {"pjsipRoleUas", 1},
                       },
                       pjprojectBindsPjsiproleeFromFfi);
}

// Unknown is an ordinary entry with number 6, not a fallback: 7 is refused and does not become
// unknown.
TEST(NativeEnums, PjsipEvsubStateConvertsEveryValueBothWays) {
    expectTable<PjsipEvsubState>("PjsipEvsubState",
                       {
                           {"pjsipEvsubStateNull", 0},
                           {"pjsipEvsubStateSent", 1},
                           {"pjsipEvsubStateAccepted", 2},
                           {"pjsipEvsubStatePending", 3},
                           {"pjsipEvsubStateActive", 4},
                           {"pjsipEvsubStateTerminated", 5},
                           {"pjsipEvsubStateUnknown", 6},
                       },
                       pjprojectBindsPjsipevsubstateFromFfi);
}

// This enumeration also travels towards the core, so its ToFfi routine is passed and must agree
// with the table's own numbers.
TEST(NativeEnums, PjsuaBuddyStatusConvertsEveryValueBothWays) {
    expectTable<PjsuaBuddyStatus>("PjsuaBuddyStatus",
                       {
                           {"pjsuaBuddyStatusUnknown", 0},
                           {"pjsuaBuddyStatusOnline", 1},
                           {"pjsuaBuddyStatusOffline", 2},
                       },
                       pjprojectBindsPjsuabuddystatusFromFfi, pjprojectBindsPjsuabuddystatusToFfi);
}

// Checked in both directions like the buddy status, with its own ToFfi routine.
TEST(NativeEnums, PjrpidActivityConvertsEveryValueBothWays) {
    expectTable<PjrpidActivity>("PjrpidActivity",
                       {
                           {"pjrpidActivityUnknown", 0},
                           {"pjrpidActivityAway", 1},
                           {"pjrpidActivityBusy", 2},
                       },
                       pjprojectBindsPjrpidactivityFromFfi, pjprojectBindsPjrpidactivityToFfi);
}

// The entry names start with pjsuaMedTp, without the St that ends the type name, so they cannot be
// derived from the type name.
TEST(NativeEnums, PjsuaMedTpStConvertsEveryValueBothWays) {
    expectTable<PjsuaMedTpSt>("PjsuaMedTpSt",
                       {
                           {"pjsuaMedTpNull", 0},
                           {"pjsuaMedTpCreating", 1},
                           {"pjsuaMedTpIdle", 2},
                           {"pjsuaMedTpInit", 3},
                           {"pjsuaMedTpRunning", 4},
                           {"pjsuaMedTpDisabled", 5},
                       },
                       pjprojectBindsPjsuamedtpstFromFfi);
}

// Number 1 is the active state, the same number the native list tests give their streams.
TEST(NativeEnums, PjsuaCallMediaStatusConvertsEveryValueBothWays) {
    expectTable<PjsuaCallMediaStatus>("PjsuaCallMediaStatus",
                       {
                           {"pjsuaCallMediaNone", 0},
                           {"pjsuaCallMediaActive", 1},
                           {"pjsuaCallMediaLocalHold", 2},
                           {"pjsuaCallMediaRemoteHold", 3},
                           {"pjsuaCallMediaError", 4},
                       },
                       pjprojectBindsPjsuacallmediastatusFromFfi);
}

// The numbers combine like bits: encoding is 1, decoding is 2 and both together are 3. The table
// still lists every value, so 4 is refused.
TEST(NativeEnums, PjmediaDirConvertsEveryValueBothWays) {
    expectTable<PjmediaDir>("PjmediaDir",
                       {
                           {"pjmediaDirNone", 0},
                           {"pjmediaDirEncoding", 1},
                           {"pjmediaDirDecoding", 2},
                           {"pjmediaDirEncodingDecoding", 3},
                       },
                       pjprojectBindsPjmediadirFromFfi);
}

// As with the subscription state, unknown is a listed value, here 4. A number such as 5 or 9
// raises an error and is not mapped to it.
TEST(NativeEnums, PjmediaTypeConvertsEveryValueBothWays) {
    expectTable<PjmediaType>("PjmediaType",
                       {
                           {"pjmediaTypeNone", 0},
                           {"pjmediaTypeAudio", 1},
                           {"pjmediaTypeVideo", 2},
                           {"pjmediaTypeApplication", 3},
                           {"pjmediaTypeUnknown", 4},
                       },
                       pjprojectBindsPjmediatypeFromFfi);
}

// The numbers have gaps, so an entry's position says nothing about its number: pjsipScOk is at
// index 6 but stands for 200. A conversion that used the position would pass for the dense
// enumerations above and fail here. The names have to match letter for letter, including
// pjsipAcAmbiguous, whose prefix differs from its neighbours.
TEST(NativeEnums, PjsipStatusCodeConvertsEveryValueBothWays) {
    expectTable<PjsipStatusCode>("PjsipStatusCode",
                       {
                           {"pjsipScNull", 0},
                           {"pjsipScTrying", 100},
                           {"pjsipScRinging", 180},
                           {"pjsipScCallBeingForwarded", 181},
                           {"pjsipScQueued", 182},
                           {"pjsipScProgress", 183},
                           {"pjsipScOk", 200},
                           {"pjsipScAccepted", 202},
                           {"pjsipScMultipleChoices", 300},
                           {"pjsipScMovedPermanently", 301},
                           {"pjsipScMovedTemporarily", 302},
                           {"pjsipScUseProxy", 305},
                           {"pjsipScAlternativeService", 380},
                           {"pjsipScBadRequest", 400},
                           {"pjsipScUnauthorized", 401},
                           {"pjsipScPaymentRequired", 402},
                           {"pjsipScForbidden", 403},
                           {"pjsipScNotFound", 404},
                           {"pjsipScMethodNotAllowed", 405},
                           {"pjsipScNotAcceptable", 406},
                           {"pjsipScProxyAuthenticationRequired", 407},
                           {"pjsipScRequestTimeout", 408},
                           {"pjsipScGone", 410},
                           {"pjsipScRequestEntityTooLarge", 413},
                           {"pjsipScRequestUriTooLong", 414},
                           {"pjsipScUnsupportedMediaType", 415},
                           {"pjsipScUnsupportedUriScheme", 416},
                           {"pjsipScBadExtension", 420},
                           {"pjsipScExtensionRequired", 421},
                           {"pjsipScSessionTimerTooSmall", 422},
                           {"pjsipScIntervalTooBrief", 423},
                           {"pjsipScTemporarilyUnavailable", 480},
                           {"pjsipScCallTsxDoesNotExist", 481},
                           {"pjsipScLoopDetected", 482},
                           {"pjsipScTooManyHops", 483},
                           {"pjsipScAddressIncomplete", 484},
                           {"pjsipAcAmbiguous", 485},
                           {"pjsipScBusyHere", 486},
                           {"pjsipScRequestTerminated", 487},
                           {"pjsipScNotAcceptableHere", 488},
                           {"pjsipScBadEvent", 489},
                           {"pjsipScRequestUpdated", 490},
                           {"pjsipScRequestPending", 491},
                           {"pjsipScUndecipherable", 493},
                           {"pjsipScInternalServerError", 500},
                           {"pjsipScNotImplemented", 501},
                           {"pjsipScBadGateway", 502},
                           {"pjsipScServiceUnavailable", 503},
                           {"pjsipScServerTimeout", 504},
                           {"pjsipScVersionNotSupported", 505},
                           {"pjsipScMessageTooLarge", 513},
                           {"pjsipScPreconditionFailure", 580},
                           {"pjsipScBusyEverywhere", 600},
                           {"pjsipScDecline", 603},
                           {"pjsipScDoesNotExistAnywhere", 604},
                           {"pjsipScNotAcceptableAnywhere", 606},
                       },
                       pjprojectBindsPjsipstatuscodeFromFfi, pjprojectBindsPjsipstatuscodeToFfi);
}

// One refused number together with the conversion that has to refuse it; typeName is the name
// expected in the message.
struct Rejected {
    std::string typeName;
    std::uint32_t number;
    // A plain function pointer returning void lets conversions to different enumerations share one
    // vector.
    void (*convert)(std::uint32_t);
};

// Taking the routine as a template argument gives every enumeration an adapter of the same type.
// The result is dropped because only the exception matters.
template <typename E, E (*fromFfi)(std::uint32_t)>
void convert(std::uint32_t number) {
    fromFfi(number);
}

TEST(NativeEnums, NumbersOutsideTheTableAreRefusedWithTheirNumberAndEnumeration) {
    // The largest 32-bit number, 4294967295, would turn into -1 if a conversion or the message
    // treated it as signed.
    constexpr auto maxNumber = std::numeric_limits<std::uint32_t>::max();
    // The status codes are taken from the gaps: 201 lies between the listed 200 and 202, and 607
    // is just past the last entry, 606. For the dense enumerations the case is one past the end,
    // such as 3 for a table that stops at 2. An entry added to a table may make one of these
    // numbers valid, and its case then has to go.
    const std::vector<Rejected> cases = {
        {"PjsipStatusCode", 199, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 201, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 204, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 409, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 411, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 412, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 429, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 492, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 599, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 601, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 605, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", 607, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipStatusCode", maxNumber, convert<PjsipStatusCode, pjprojectBindsPjsipstatuscodeFromFfi>},
        {"PjsipRoleE", 2, convert<PjsipRoleE, pjprojectBindsPjsiproleeFromFfi>},
        {"PjsipInvState", 7, convert<PjsipInvState, pjprojectBindsPjsipinvstateFromFfi>},
        {"PjsipEvsubState", 7, convert<PjsipEvsubState, pjprojectBindsPjsipevsubstateFromFfi>},
        {"PjsuaBuddyStatus", 3, convert<PjsuaBuddyStatus, pjprojectBindsPjsuabuddystatusFromFfi>},
        {"PjrpidActivity", 3, convert<PjrpidActivity, pjprojectBindsPjrpidactivityFromFfi>},
        {"PjsuaMedTpSt", 6, convert<PjsuaMedTpSt, pjprojectBindsPjsuamedtpstFromFfi>},
        {"PjsuaMedTpSt", maxNumber, convert<PjsuaMedTpSt, pjprojectBindsPjsuamedtpstFromFfi>},
        {"PjsuaCallMediaStatus", 5, convert<PjsuaCallMediaStatus, pjprojectBindsPjsuacallmediastatusFromFfi>},
        {"PjmediaType", 5, convert<PjmediaType, pjprojectBindsPjmediatypeFromFfi>},
        {"PjmediaDir", 4, convert<PjmediaDir, pjprojectBindsPjmediadirFromFfi>},
    };
    for (const auto& rejected : cases) {
        // For the first case this gives "Invalid numeric value 199 for PjsipStatusCode enum."
        const auto expected = "Invalid numeric value " + std::to_string(rejected.number) + " for " +
                              rejected.typeName + " enum.";
        try {
            rejected.convert(rejected.number);
            // Reached only when the conversion returns normally. The failure is recorded without
            // leaving the loop, so the other cases still run.
            ADD_FAILURE() << expected << " was not raised";
        } catch (const StateError& error) {
            // The expected side is a std::string, so this compares the characters and not the
            // pointers.
            EXPECT_EQ(error.what(), expected);
        }
    }
}

// Names are matched exactly, and a miss is reported through the return value, unlike an unknown
// number, which throws.
TEST(NativeEnums, UnknownNamesAreNotValues) {
    // The table spells this entry pjsipAcAmbiguous, so the regular looking spelling must not be
    // found.
    EXPECT_EQ(enumTableOf(PjsipStatusCode{}).fromName("pjsipScAmbiguous"), std::nullopt);
    // The text form with its type prefix is output only; fromName accepts just the bare entry
    // name.
    EXPECT_EQ(enumTableOf(PjsipInvState{}).fromName("PjsipInvState.pjsipInvStateNull"), std::nullopt);
    EXPECT_EQ(enumTableOf(PjsipInvState{}).fromName(""), std::nullopt);
}
