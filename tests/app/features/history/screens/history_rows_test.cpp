/*
 * Table-driven checks of the plain functions behind a history row: the icon and colour of a call,
 * the id a record is requested by, the player's time text, the row's title and the contact a call
 * belongs to. Small builders turn a few values into an entry, a contact or a party, and each test
 * compares the function's result with the expected one, naming the failing input. The party test
 * alone needs a scope, whose contacts it fills before it resolves anything. No screen is built and
 * nothing is fetched here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/history/screens/history_call_icon.h"
#include "app/features/history/screens/history_party.h"
#include "app/features/history/screens/record_values.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

using namespace test_support;

namespace corvala {
namespace {

using ::testing::Contains;

// Takes the titles by value so that each can be moved into the entry. An empty vector leaves the
// direction empty, which the cases for a call without titles rely on.
nimbo::CallHistory entryWithTitles(std::vector<std::string> titles) {
    nimbo::CallHistory entry;
    for (auto& title : titles) entry.direction.push_back({.title = std::move(title)});
    return entry;
}

// An empty colour is itself expected: the icon must carry none, as for voicemail. It does not mean
// that the colour goes unchecked.
struct IconCase {
    std::vector<std::string> titles;
    QString image;
    std::optional<QColor> colour;
};

TEST(HistoryCallIcon, TheFirstTitlePicksThePictureMissedBeforeIncomingAndFailureTurnsRed) {
    prepareProcessForScreens();
    const auto& colours = styles::DesignStorage::colors();
    const auto& x16 = icons::IconStorage::x16();
    // The first case contains both the word for missed and the word for incoming, and red shows
    // that missed wins. Failure may stand in the first title or in a second one; either way the
    // picture still comes from the first title and only the colour changes.
    const std::vector<IconCase> cases = {
        {{"Пропущенный входящий"}, x16.history_incoming().path(), colours.red()},
        {{"Входящий"}, x16.history_incoming().path(), colours.green()},
        {{"Исходящий"}, x16.history_outgoing().path(), colours.green()},
        {{"Исходящий неудачный"}, x16.history_outgoing().path(), colours.red()},
        {{"Исходящий", "Неудачный"}, x16.history_outgoing().path(), colours.red()},
        {{"Голосовая почта"}, x16.voicemail().path(), std::nullopt},
        {{"Групповой вызов"}, x16.history_group_incoming().path(), colours.darkBlue()},
        {{"Конференция"}, x16.history_conference().path(), colours.darkBlue()},
        {{"Конференция неудачный"}, x16.history_conference().path(), colours.red()},
        {{}, x16.number_unknown().path(), colours.nearBlack()},
    };
    for (const auto& [titles, image, colour] : cases) {
        const CallTypeIcon icon = getCallTypeIcon(entryWithTitles(titles));
        // front() on an empty vector is undefined, so the case without titles gets a label of its
        // own.
        const std::string title = titles.empty() ? "(none)" : titles.front();
        EXPECT_EQ(icon.image.path(), image) << title;
        EXPECT_EQ(icon.colour, colour) << title;
    }
    // Failure is found in the second title and whatever its letter case. A call with no titles
    // counts as successful, although its icon is the one for an unknown direction.
    EXPECT_FALSE(isSuccessFull(entryWithTitles({"входящий", "НЕУДАЧНЫЙ"})));
    EXPECT_TRUE(isSuccessFull(entryWithTitles({})));
}

TEST(HistoryCallIcon, AnUnknownTitleIsLoggedLowerCased) {
    prepareProcessForScreens();
    // The log is in place before the call, so that the line written during it is caught.
    test_support::RecordedLog log;
    const CallTypeIcon icon = getCallTypeIcon(entryWithTitles({"Переадресация"}));
    EXPECT_EQ(icon.image.path(), icons::IconStorage::x16().number_unknown().path());
    EXPECT_THAT(log.lines, Contains(::testing::HasSubstr("History: unknown direction string -> переадресация")));
}

TEST(RecordValues, RecordIdsAreRequestedAsWrittenNumbersAndMinusOneOrTextFetchNothing) {
    // A whole number loses its leading zeros (0017 becomes 17), while one written with a fraction
    // keeps it (17.0). Minus one means no record in both spellings, and 17x shows that a numeric
    // beginning is not enough.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"17", "17"}, {"0017", "17"}, {"17.0", "17.0"}, {"2.5", "2.5"},
        {"-1", std::nullopt}, {"-1.0", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"17x", std::nullopt},
    };
    for (const auto& [id, requested] : cases) EXPECT_EQ(recordRequestId(id), requested) << id;
}

TEST(RecordValues, PlayerTimesShowHoursOnlyWhenThereAreAny) {
    using namespace std::chrono_literals;
    // Part seconds are cut off, not rounded: 65999 ms is still 01:05. The hour appears from 3600 s
    // on and is not padded, so 3599 s gives 59:59 and 3600 s gives 1:00:00.
    const std::vector<std::pair<std::chrono::milliseconds, QString>> cases = {
        {0ms, "00:00"}, {65s, "01:05"}, {65999ms, "01:05"}, {3599s, "59:59"}, {3600s, "1:00:00"}, {3725s, "1:02:05"},
        {36000s, "10:00:00"},
    };
    for (const auto& [time, text] : cases) EXPECT_EQ(playerTimeText(time), text) << time.count();
}

Contact listed(std::int64_t id, ContactType type, std::optional<std::int64_t> pin, std::optional<std::string> name,
               std::string displayName) {
    return {.id = id, .contactType = type, .displayName = std::move(displayName), .name = std::move(name), .pin = pin,
            .domainName = "example.test"};
}

// The caller text is fixed and differs from every number used, so an expected name such as 205 can
// only have come from callerNumber.
nimbo::Abonent party(std::string callerNumber, std::optional<double> contactId, std::optional<double> contactType) {
    return {.caller = "caller", .callerNumber = std::move(callerNumber), .contactId = contactId,
            .contactType = contactType};
}

TEST(HistoryParty, ARowIsTitledByTheCallerTextElseByTheNumberNobodyNamed) {
    const std::vector<std::pair<std::string, QString>> cases = {
        {"Acme Freight", "Acme Freight"}, {"", "+74991234567"}, {"  ", "+74991234567"}};
    // A caller made only of spaces counts as no caller, so the number becomes the title.
    for (const auto& [caller, title] : cases) {
        EXPECT_EQ(historyTitle({.caller = caller, .callerNumber = "+74991234567"}), title) << caller;
    }
}

TEST(HistoryParty, ThePartyIsFoundByIdThenPinThenSipNameInItsOwnDirectoryElseUnknown) {
    ScreenFixture screen;
    auto& scope = screen.scope();
    // The values overlap on purpose: id 7 and PIN 205 each occur in two directories, and 206 is
    // the PIN of one user and the SIP name of another. A lookup in the wrong list or in the wrong
    // order therefore yields a different display name.
    scope.set(persistentContactsProvider,
              sharedList<Contact>({
                  listed(7, ContactType::domainUsers, 205, "boris", "Boris"),
                  listed(8, ContactType::domainUsers, 206, "eight", "Pin 206"),
                  listed(10, ContactType::domainUsers, 500, "206", "Name 206"),
                  listed(0, ContactType::domainUsers, 300, "zero", "Id zero"),
                  listed(7, ContactType::personal, 42, std::nullopt, "Anna (personal)"),
                  listed(9, ContactType::domain, 205, std::nullopt, "Office (domain book)"),
              }));
    struct Case {
        nimbo::Abonent party;
        std::string expected;  // display name of the resolved contact
    };
    // In these cases type 1 reads the domain book, 2 the personal contacts and 3 the domain users,
    // while 4 matches no list. With id 7, type 3 gives Boris and type 2 gives Anna.
    const std::vector<Case> cases = {
        {party("999", 7, 3), "Boris"},                   // by id
        {party("205", 0, 3), "Boris"},                   // contactId 0 is never looked up (Id zero has id 0)
        {party("300", 0, 3), "Id zero"},                 // ... but its PIN is
        {party("206", std::nullopt, 3), "Pin 206"},      // the PIN before the SIP name
        {party("boris", std::nullopt, 3), "Boris"},      // SIP name
        {party("205", std::nullopt, 1), "Office (domain book)"},  // each directory looks in its own list
        {party("42", 7, 2), "Anna (personal)"},
        {party("205", std::nullopt, 4), "205"},          // unknown directory: nothing found
        {party("+15550100", 12, 3), "+15550100"},
    };
    for (const auto& [abonent, expected] : cases) {
        EXPECT_EQ(resolveHistoryParty(scope, abonent).displayName, expected) << abonent.toString();
    }
    // With neither id nor type the result is still a usable contact: marked unknown, but with a
    // domain name.
    const Contact unknown = resolveHistoryParty(scope, party("+15550100", std::nullopt, std::nullopt));
    EXPECT_EQ(unknown.contactType, ContactType::unknown);
    EXPECT_EQ(unknown.domainName, "example.test");
}

}  // namespace
}  // namespace corvala
