/*
 * Checks how presence and call states become text for the user. A presence note from the server is
 * first mapped to a UserState, which then gets its name in the chosen language; SIP status codes
 * and the message for an empty form field get their texts in the same way. The tables hold the
 * English wording, and one case repeats the field message in Russian. Each function takes the
 * localization as an argument, apart from the note parser, which needs no language.
 */
#include <gtest/gtest.h>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/utils/display_values.h"
#include "app/core/utils/presence_look.h"

using namespace utils;
using nimbo::UserState;
using telvox::PjsipStatusCode;

namespace {

l10n::CorvalaLocalizations english() { return l10n::CorvalaLocalizations::load(QStringLiteral("en")); }

TEST(StringToUserState, PresenceNotesInAnyCase) {
    // Notes match whatever their case, as "OP_BREAK" shows, but only as a whole word from the
    // known list. Unknown text such as "on the phone", an empty note and an absent one all fall
    // back to offline instead of failing.
    const struct {
        std::optional<std::string_view> note;
        UserState state;
    } cases[] = {
        {"op_alerting", UserState::opAlerting}, {"op_talking", UserState::opTalking},
        {"op_aftercall", UserState::opAftercall}, {"op_connected", UserState::opConnected},
        {"OP_BREAK", UserState::opBreak},       {"op_away", UserState::opAway},
        {"op_outbound", UserState::opOutbound}, {"Away", UserState::away},
        {"busy", UserState::busy},              {"Online", UserState::online},
        {"Offline", UserState::offline},        {"on the phone", UserState::offline},
        {"", UserState::offline},               {std::nullopt, UserState::offline},
    };
    for (const auto& c : cases) {
        // An empty optional must not be dereferenced, so the absent note gets a name of its own in
        // the trace.
        SCOPED_TRACE(c.note ? std::string(*c.note) : "absent");
        EXPECT_EQ(stringToUserState(c.note), c.state);
    }
}

TEST(UserStateTexts, EveryStateHasItsEnglishName) {
    // Some states share a name: opTalking and opConnected are both "Talking", opAway and away are
    // both "Away", and the unknown state reads "Offline". A text therefore cannot be turned back
    // into its state.
    const struct {
        UserState state;
        const char* text;
    } cases[] = {
        {UserState::swaggerGeneratedUnknown, "Offline"}, {UserState::online, "Online"},
        {UserState::opAlerting, "Alerting"},             {UserState::opTalking, "Talking"},
        {UserState::opAftercall, "Aftercall work"},      {UserState::opConnected, "Talking"},
        {UserState::opBreak, "Break"},                   {UserState::opAway, "Away"},
        {UserState::opOutbound, "Outbound"},             {UserState::busy, "Busy"},
        {UserState::away, "Away"},                       {UserState::offline, "Offline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(nimbo::toString(c.state));
        EXPECT_EQ(userStateToString(english(), c.state), QString::fromUtf8(c.text));
    }
}

TEST(SipStatusToString, FourteenCodesHaveTextsAndTheRestIsASystemError) {
    // The first fourteen rows have a text of their own meaning, with both busy codes sharing
    // "Busy". The last four stand for the rest and show the fallback, which also covers codes that
    // are no failure, such as ringing.
    const struct {
        PjsipStatusCode code;
        const char* text;
    } cases[] = {
        {PjsipStatusCode::pjsipScUnauthorized, "Authorization error"},
        {PjsipStatusCode::pjsipScForbidden, "Operation is forbidden"},
        {PjsipStatusCode::pjsipScNotFound, "SIP URI was not found"},
        {PjsipStatusCode::pjsipScRequestTimeout, "Operation timeout"},
        {PjsipStatusCode::pjsipScTemporarilyUnavailable, "Service temporarily unavailable"},
        {PjsipStatusCode::pjsipScRequestTerminated, "Request was terminated"},
        {PjsipStatusCode::pjsipScInternalServerError, "Internal server error"},
        {PjsipStatusCode::pjsipScNotImplemented, "Operation is not supported"},
        {PjsipStatusCode::pjsipScServerTimeout, "Server timeout"},
        {PjsipStatusCode::pjsipScBusyEverywhere, "Busy"},
        {PjsipStatusCode::pjsipScDecline, "Call was declined"},
        {PjsipStatusCode::pjsipScBusyHere, "Busy"},
        {PjsipStatusCode::pjsipScTrying, "Connecting to another side"},
        {PjsipStatusCode::pjsipScOk, "Successfull"},
        {PjsipStatusCode::pjsipScNull, "System error"},
        {PjsipStatusCode::pjsipScRinging, "System error"},
        {PjsipStatusCode::pjsipScServiceUnavailable, "System error"},
        {PjsipStatusCode::pjsipScNotAcceptableAnywhere, "System error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::enumText(c.code));
        EXPECT_EQ(sipStatusToString(english(), c.code), QString::fromUtf8(c.text));
    }
}

TEST(ValidateIfEmpty, EmptyOrAbsentTextGivesTheMessageInSentenceCase) {
    const QString login = QStringLiteral("Login");
    // The field's label is put in lower case to sit inside the sentence: "Login" becomes "login"
    // and "PASSWORD" becomes "password".
    EXPECT_EQ(validateIfEmpty(english(), QString(), login), QStringLiteral("Field login cannot be empty"));
    EXPECT_EQ(validateIfEmpty(english(), std::nullopt, QStringLiteral("PASSWORD")),
              QStringLiteral("Field password cannot be empty"));
    // No value means that the field is fine. A single space counts as text, because nothing is
    // trimmed.
    EXPECT_EQ(validateIfEmpty(english(), QStringLiteral(" "), login), std::nullopt);

    const auto russian = l10n::CorvalaLocalizations::load(QStringLiteral("ru"));
    // Lowering the case has to work for Cyrillic letters too: "Логин" becomes "логин".
    EXPECT_EQ(validateIfEmpty(russian, QString(), QStringLiteral("Логин")),
              QStringLiteral("Поле логин не может быть пустым"));
    // The result is dropped on purpose: the call makes English the last language loaded again
    // after the Russian texts above.
    l10n::CorvalaLocalizations::load(QStringLiteral("en"));
}

}  // namespace
