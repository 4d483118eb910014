// The operator panel's call-theme column against the fake PBX's call-theme
// book (group 1: three themes).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/features/calls/state/operator_calls.h"
#include "app/features/operator/screens/call_theme_column.h"
#include "app/features/operator/screens/call_theme_panel_state.h"
#include "app/features/operator/screens/create_new_call_theme.h"
#include "app/session/account/endpoint.h"
#include "app/ui/components/buttons.h"
#include "app/ui/components/searchable_dropdown.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/text_field.h"
#include "nimbo_api/client/api_log.h"
#include "platform/overlays/alert_host.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/late_pbx.h"
#include "tests/support/mid_flight.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/suite_pbx.h"

namespace {

using corvala::AppPresence;
using corvala::CallThemeColumn;
using corvala::CallThemePanelState;
using corvala::callThemePanelProvider;
using corvala::CreateNewCallTheme;
using test_support::ScreenFixture;
using test_support::SignedIn;
using components::SearchableDropdown;
using peers::FakePbx;

// The presence the panel follows, set by the tests.
const auto testPresence = platform::state::cell(std::optional<AppPresence>(), {.name = "testPresence"});

// Group 1 is the default group of start(). The tests append "/2" to it to name one theme and
// "/3/call" to attach a theme to the call.
const std::string groupOneThemes = "/webapi/domain/groups/1/callthemes";

// Answers that request with the status, or holds it when none.
peers::fake_pbx::ScriptRule answer(const std::string& method, const std::string& path, std::optional<int> status) {
    // The body is left alone, so a test that needs one fills it in on the returned rule.
    peers::fake_pbx::ScriptRule rule;
    rule.method = method;
    rule.path = path;
    rule.status = status;
    // This asks whether the optional is empty, not whether the code is zero, so a rule either
    // answers or stalls.
    rule.stall = !status;
    return rule;
}

// One fake PBX serves the whole suite, while each start() builds a fresh signed-in screen around a
// new column. The tests then drive the column in two ways: by changing the presence word and by
// clicking its widgets. They check three sides of the result: what is shown, what the panel's
// state holds, and which requests reached the PBX. Rules added to the PBX outlive a screen, so
// they have to be cleared where later steps or tests use the same path.
class CallThemeColumnTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    // Signed in to the fake as `account`, in after-call work of group
    // `group`, with the column shown.
    void start(const FakePbx::Account& account, std::int64_t group = 1) {
        // The new fixture is built before the assignment destroys the old one, so a test that
        // starts twice calls TearDown() in between to keep the two from overlapping.
        screen_ = std::make_unique<ScreenFixture>(
            SignedIn::callOperator, "en",
            std::vector{corvala::panelPresenceProvider.overrideWith(
                [](platform::state::Ref& ref) { return ref.watch(testPresence); })});
        scope().set(corvala::endpointProvider, pbx().endpoint());
        test_support::signInToPbx(scope(), account);
        // The group id picks the book that is requested, as in groups/1 or groups/2. The SIP call
        // id comes back as connectionId in the body that attaches a theme.
        scope().set(corvala::lastAcdGroupIdProvider, corvala::AcdLatestInfo{.sipCallId = "acd-1", .acdGroupId = group});
        auto* content = new QWidget;
        column_ = new CallThemeColumn(scope());
        auto* layout = new QVBoxLayout(content);
        // With an alignment the layout gives the column its own preferred width instead of
        // stretching it over the window, so a hidden column can be checked for width 0.
        layout->addWidget(column_, 0, Qt::AlignRight);
        QWidget& window = screen_->mount(content, {test_support::mainColumnWidth, 200});
        // The create dialog and the save error are alerts, and openAlerts() looks for this host
        // starting from the column.
        platform::overlays::AlertHost::install(window);
        // The sign-in's own requests are forgotten here, so the requests recorded afterwards are
        // those of the column.
        pbx().clearRequests();
        // The word comes last because it begins after-call work, and the list request that follows
        // has to be counted. One test relies on this when it expects two loads after the second
        // round.
        setWord("op_aftercall");
    }

    // Some tests also call this by hand, and resetting an empty pointer the second time does
    // nothing. column_ is not cleared, so it must not be used until the next start().
    void TearDown() override { screen_.reset(); }

    static FakePbx& pbx() { return *pbx_; }
    platform::state::Scope& scope() { return screen_->scope(); }
    const CallThemePanelState& panel() { return scope().notifier(callThemePanelProvider)->state(); }

    void setWord(const char* word) {
        // A null word gives no presence at all, which is a different input from a presence with
        // some other word.
        scope().set(testPresence, word ? std::optional(AppPresence{.statusText = word}) : std::nullopt);
    }

    template <typename W>
    W* find(const char* name) const {
        // The search runs afresh on each call because the column drops its content when after-call
        // work ends, so a pointer kept across setWord() may be stale. The result is null when
        // nothing has that name and type.
        return column_->findChild<W*>(QString::fromLatin1(name));
    }
    SearchableDropdown* picker() const { return find<SearchableDropdown>("callThemePicker"); }
    QAbstractButton* confirmButton() const { return find<QAbstractButton>("callThemeConfirm"); }
    QAbstractButton* createButton() const { return find<QAbstractButton>("callThemeCreate"); }

    bool waitForThemes(std::size_t count) {
        return test_support::waitUntil([&] {
            // The picker is hidden while the list loads and after a failed load. The visibility
            // check is therefore what tells a loaded empty list, count 0, from one that has not
            // arrived.
            return picker() && picker()->isVisible() && picker()->entryCount() == static_cast<int>(count);
        });
    }

    // The popup's rows, in the order listed.
    std::vector<QWidget*> rows() const {
        std::vector<QWidget*> found;
        for (QWidget* row : picker()->findChildren<QWidget*>()) {
            // The index property marks a row among the popup's other widgets, and the visibility
            // check leaves out rows that are not on show.
            if (row->property("corvalaEntryIndex").isValid() && row->isVisible()) found.push_back(row);
        }
        // findChildren() follows the object tree, not the screen, so the rows are put in order
        // from top to bottom. The comparison uses y() within the parent and so relies on the rows
        // sharing one.
        std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }

    void choose(int listed) {
        // The popup has to be open first, since rows() returns visible rows only. The argument is
        // a place in the list counted from 0, not a theme id: choose(0) selects the theme with id
        // 1. A place past the end throws from at().
        picker()->openPopup();
        QTest::mouseClick(rows().at(static_cast<std::size_t>(listed)), Qt::LeftButton);
    }

    void deleteListed(int listed) {
        // Places shift after a deletion, so the argument refers to the list as it stands now. The
        // click goes to the button inside the row, not to the row itself, which would select the
        // theme.
        picker()->openPopup();
        QTest::mouseClick(rows().at(static_cast<std::size_t>(listed))->findChild<QAbstractButton*>("callThemeDelete"),
                          Qt::LeftButton);
    }

    // The fill is how the tests tell a confirm button with a theme to save, green, from one
    // without, grey. The cast is unchecked and needs the button to be a CircleIconButton.
    QColor confirmFill() const { return static_cast<components::CircleIconButton*>(confirmButton())->fill(); }

    // The requests of that method to that path ("" for any path).
    std::vector<peers::fake_pbx::Request> requestsTo(const std::string& method, const std::string& path) const {
        std::vector<peers::fake_pbx::Request> found;
        for (const auto& request : pbx().requests()) {
            // Paths are compared whole, so a search for the group's path does not count requests
            // to a theme beneath it, such as "/3/call".
            if (request.method == method && (path.empty() || request.path == path)) found.push_back(request);
        }
        return found;
    }

    std::vector<platform::overlays::AlertHandle> openAlerts() const {
        // The host is found through the column, so this needs a column that is still alive.
        return platform::overlays::AlertHost::of(column_)->openAlerts();
    }

    CreateNewCallTheme* openCreateDialog() {
        QTest::mouseClick(createButton(), Qt::LeftButton);
        const auto alerts = openAlerts();
        // The last alert is taken as the one just opened. The result is null when the click opened
        // nothing or when that alert holds no create form, so callers check it first.
        return alerts.empty() ? nullptr : alerts.back().card()->findChild<CreateNewCallTheme*>();
    }

    // The open create dialog's Ok button.
    QAbstractButton* dialogOk() const {
        // An alert must be open, because back() on an empty list is undefined. The button is found
        // by its English text, which fits the "en" screen that start() builds.
        for (auto* button : openAlerts().back().card()->findChildren<QAbstractButton*>()) {
            if (button->text() == "Ok") return button;
        }
        return nullptr;
    }

    std::unique_ptr<ScreenFixture> screen_;
    // Not owned here: adding it to the layout makes the content widget its parent. A test that
    // deletes the column itself sets this to null.
    CallThemeColumn* column_ = nullptr;

private:
    static inline FakePbx* pbx_ = nullptr;
};

TEST_F(CallThemeColumnTest, AGroupWithoutThemesShowsTheGreyHintAConfirmThatDoesNothingAndCreateForSupervisorsOnly) {
    peers::fake_pbx::ScriptRule noThemes = answer("GET", "/webapi/domain/groups/2/callthemes", 200);
    // An empty JSON array is a successful load without themes, unlike the failed load in the next
    // test.
    noThemes.body = "[]";
    pbx().addRule(noThemes);
    for (const auto& account : {FakePbx::kOperator, FakePbx::kSupervisor}) {
        SCOPED_TRACE(account.userName);
        start(account, 2);
        ASSERT_TRUE(waitForThemes(0));
        EXPECT_EQ(picker()->shownText(), "Select call theme");
        EXPECT_EQ(picker()->shownColour(), styles::DesignStorage::colors().grey());
        // Both accounts go through the same steps, and the create button is the one expected
        // difference.
        EXPECT_EQ(createButton()->isVisible(), account.userId == FakePbx::kSupervisor.userId);

        EXPECT_EQ(confirmFill(), styles::DesignStorage::colors().grey());
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        // The event loop gets a turn before the check that nothing was sent, so that a request put
        // off by the click would have a chance to start.
        QTest::qWait(0);
        EXPECT_TRUE(requestsTo("POST", "").empty());
        EXPECT_TRUE(panel().columnShown());
        // The screen goes before the next account's start() builds another one.
        TearDown();
    }
}

TEST_F(CallThemeColumnTest, ALoadingListShowsTheRingAndAFailedOneTheErrorText) {
    pbx().addRule(answer("GET", groupOneThemes, std::nullopt));
    start(FakePbx::kOperator);
    // Waiting for the request to arrive shows that the load is really under way, held by the rule,
    // when the ring is checked.
    ASSERT_TRUE(test_support::waitUntil([&] { return !pbx().requests().empty(); }));
    EXPECT_TRUE(find<QWidget>("callThemesLoading")->isVisible());
    EXPECT_FALSE(picker()->isVisible());
    // The stall rule has to go before the second half, which answers the same path with 500, and
    // the held request is let go before its screen is destroyed.
    pbx().clearRules();
    pbx().releaseStalled();
    TearDown();

    pbx().addRule(answer("GET", groupOneThemes, 500));
    start(FakePbx::kOperator);
    // The label exists from the start and is only hidden, so it can be fetched once and then
    // watched until it appears.
    auto* error = find<QLabel>("callThemesError");
    ASSERT_TRUE(test_support::waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "Error loading call themes");
    EXPECT_FALSE(picker()->isVisible());
    pbx().clearRules();
}

TEST_F(CallThemeColumnTest, SearchMatchesTheThemesTextSoAKeyWordListsEveryThemeAndACommentWordItsTheme) {
    start(FakePbx::kOperator);
    ASSERT_TRUE(waitForThemes(3));
    struct Case {
        const char* search;
        std::vector<int> listed;
    };
    // The listed numbers are entry places counted from 0, so {2} means the third theme alone. A
    // search without a match gives an empty list, not the full one.
    for (const Case& c : {Case{"name", {0, 1, 2}}, Case{"ADDRESS", {2}}, Case{"complaint", {1}}, Case{"zzz", {}}}) {
        picker()->openPopup();
        picker()->setSearchText(QString::fromLatin1(c.search));
        EXPECT_EQ(picker()->listedEntries(), c.listed) << c.search;
        EXPECT_EQ(panel().searchText, c.search);
        picker()->closePopup();
        // Closing the popup empties the search, so each case starts from the whole list.
        EXPECT_EQ(panel().searchText, "");
    }
}

TEST_F(CallThemeColumnTest, DeletingTheSelectedThemeClearsTheSelectionWhileDeletingAnotherKeepsIt) {
    start(FakePbx::kOperator);
    ASSERT_TRUE(waitForThemes(3));
    choose(0);
    ASSERT_TRUE(panel().selected);
    EXPECT_EQ(picker()->shownText(), "Order status");
    EXPECT_EQ(confirmFill(), styles::DesignStorage::colors().green());

    // Place 1 holds theme 2. Once it is gone, themes 1 and 3 remain and the selected theme 1 is
    // still at place 0, which the next deletion uses.
    deleteListed(1);
    ASSERT_TRUE(waitForThemes(2));
    EXPECT_EQ(requestsTo("DELETE", groupOneThemes + "/2").size(), 1u);
    ASSERT_TRUE(panel().selected);
    EXPECT_EQ(panel().selected->id, 1);

    deleteListed(0);
    ASSERT_TRUE(waitForThemes(1));
    EXPECT_EQ(requestsTo("DELETE", groupOneThemes + "/1").size(), 1u);
    EXPECT_FALSE(panel().selected);
    EXPECT_EQ(picker()->shownText(), "Select call theme");
    // The hint is white here because one theme is still there to choose. The grey hint belongs to
    // a group with no themes.
    EXPECT_EQ(picker()->shownColour(), QColor(Qt::white));
}

TEST_F(CallThemeColumnTest, ASavedThemeHidesTheColumnUntilTheNextAfterCallWorkWhichStartsWithoutSelection) {
    start(FakePbx::kOperator);
    ASSERT_TRUE(waitForThemes(3));
    choose(2);
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    // The column goes only after the save has been answered, so the test waits for the content to
    // disappear.
    ASSERT_TRUE(test_support::waitUntil([&] { return column_->content() == nullptr; }));
    EXPECT_EQ(column_->width(), 0);
    const auto attached = requestsTo("POST", groupOneThemes + "/3/call");
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(attached[0].body), nlohmann::json({{"connectionId", "acd-1"}}));

    // Another word has to come in between: it ends the first after-call work, so that setting
    // op_aftercall again begins a new one.
    setWord("Online");
    setWord("op_aftercall");
    ASSERT_NE(column_->content(), nullptr);
    EXPECT_FALSE(panel().selected);
    ASSERT_TRUE(waitForThemes(3));
    EXPECT_EQ(requestsTo("GET", groupOneThemes).size(), 2u);  // loaded afresh
}

TEST_F(CallThemeColumnTest, AFailedSaveShowsTheErrorAlertAndKeepsTheSelection) {
    start(FakePbx::kOperator);
    ASSERT_TRUE(waitForThemes(3));
    // The rule covers only the attaching of theme 1, so loading the list is untouched.
    pbx().addRule(answer("POST", groupOneThemes + "/1/call", 500));
    choose(0);
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(test_support::waitUntil([&] { return !openAlerts().empty(); }));
    // The message is read from the last label in the card, so a label added after it would change
    // what this finds.
    const QString shown = openAlerts().back().card()->findChildren<QLabel*>().back()->text();
    EXPECT_EQ(shown, "Could not save this call theme");
    EXPECT_NE(column_->content(), nullptr);
    ASSERT_TRUE(panel().selected);
    // The selection stays so that the operator can try the same theme again without choosing it
    // anew.
    EXPECT_EQ(panel().selected->id, 1);
    pbx().clearRules();
}

TEST_F(CallThemeColumnTest, CreatingSendsOnlyTheTrimmedNameAndCommentAndReloadsTheList) {
    start(FakePbx::kSupervisor);
    ASSERT_TRUE(waitForThemes(3));
    CreateNewCallTheme* form = openCreateDialog();
    ASSERT_NE(form, nullptr);
    QAbstractButton* ok = dialogOk();
    ASSERT_NE(ok, nullptr);

    QTest::mouseClick(ok, Qt::LeftButton);  // both fields empty
    EXPECT_EQ(form->nameError(), "Field Name cannot be empty");
    EXPECT_EQ(form->commentError(), "Field Comment cannot be empty");
    // The refused dialog stays open, so form and ok remain valid for the second attempt.
    EXPECT_EQ(openAlerts().size(), 1u);

    QTest::keyClicks(&form->nameField().lineEdit(), "  Refund ");
    QTest::keyClicks(&form->commentField().lineEdit(), "money back");
    // Typing removes the error straight away, without another click on Ok.
    EXPECT_EQ(form->nameError(), "");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(openAlerts().empty());
    // Three themes and the new one make four, which shows that the list was loaded again after the
    // create.
    ASSERT_TRUE(waitForThemes(4));
    const auto created = requestsTo("POST", groupOneThemes);
    ASSERT_EQ(created.size(), 1u);
    // The whole object is compared, so an extra key would fail. The id and groupId keys are sent
    // as null, and "  Refund " has lost its outer blanks.
    EXPECT_EQ(nlohmann::json::parse(created[0].body),
              nlohmann::json({{"id", nullptr}, {"groupId", nullptr}, {"name", "Refund"}, {"comment", "money back"}}));
}

// The column goes (after-call work ends, a sign-out) while the PBX holds the
// new theme back: the theme is still created, and its late answer dropped.
TEST_F(CallThemeColumnTest, AColumnClosedMidFlightDropsTheLateAnswerQuietly) {
    test_support::RecordedLog log;
    test_support::LatePbx late(pbx());
    // An ASSERT inside these lambdas leaves only the lambda, not the test, so the steps after it
    // still run.
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "call-theme create",
         .open =
             [this] {
                 start(FakePbx::kSupervisor);
                 ASSERT_TRUE(waitForThemes(3));
             },
         .start =
             [&, this] {
                 CreateNewCallTheme* form = openCreateDialog();
                 ASSERT_NE(form, nullptr);
                 QTest::keyClicks(&form->nameField().lineEdit(), "Refund");
                 QTest::keyClicks(&form->commentField().lineEdit(), "money back");
                 // The hold is set before the click, so that the create is caught on its way, and
                 // after the list has loaded.
                 late.hold("POST", groupOneThemes);
                 QTest::mouseClick(dialogOk(), Qt::LeftButton);
                 // The request must have reached the PBX before the column is deleted, or the test
                 // would not be closing it mid-flight.
                 ASSERT_TRUE(late.reached());
             },
         .close =
             [this] {
                 delete column_;
                 column_ = nullptr;
             },
         .answer = [&] { late.answer(); },
         .kept = [this] { return requestsTo("POST", groupOneThemes).size() == 1; }},
    };
    test_support::runMidFlight(rows, log.lines);
}

TEST_F(CallThemeColumnTest, LeavingAfterCallWorkClosesTheCreateDialogAndDropsWhatWasTyped) {
    start(FakePbx::kSupervisor);
    ASSERT_TRUE(waitForThemes(3));
    CreateNewCallTheme* form = openCreateDialog();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(&form->nameField().lineEdit(), "Half typed");
    setWord(nullptr);
    // There is no wait here: the dialog is closed by the time setWord() returns.
    EXPECT_TRUE(openAlerts().empty());
    EXPECT_FALSE(scope().notifier(callThemePanelProvider)->createDialog().isOpen());

    setWord("op_aftercall");
    ASSERT_TRUE(waitForThemes(3));
    // The first form went with its dialog, so the pointer has to be fetched again before the field
    // is read.
    form = openCreateDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->nameField().lineEdit().text(), "");
    EXPECT_TRUE(requestsTo("POST", groupOneThemes).empty());
}

TEST_F(CallThemeColumnTest, TheFormRequiresTextOtherThanBlanksAndRefusesAFiftyFirstCharacter) {
    start(FakePbx::kSupervisor);
    ASSERT_TRUE(waitForThemes(3));
    CreateNewCallTheme* form = openCreateDialog();
    ASSERT_NE(form, nullptr);
    struct Case {
        const char* value;
        std::optional<QString> error;
    };
    for (const Case& c : {Case{"", "Field Name cannot be empty"}, Case{"   ", "Field Name cannot be empty"},
                          Case{"a", std::nullopt}}) {
        // The validator is called directly with the field's label, which it puts into the message:
        // "Name" gives "Field Name cannot be empty". No value means the text is accepted.
        EXPECT_EQ(form->emptyValidator(QString::fromLatin1(c.value), "Name"), c.error) << '"' << c.value << '"';
    }
    QTest::keyClicks(&form->nameField().lineEdit(), QString(51, QLatin1Char('x')));
    // The field stops taking characters at its limit, so 51 typed ones leave nameMaxLength of them
    // and no error is needed.
    EXPECT_EQ(form->nameField().lineEdit().text().size(), CreateNewCallTheme::nameMaxLength);
}

}  // namespace
