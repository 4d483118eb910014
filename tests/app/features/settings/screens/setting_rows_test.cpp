// The setting rows: what they show of the store, and what reaches the store
// and the engine when the user changes them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/features/settings/screens/boolean_setting.h"
#include "app/features/settings/screens/common_settings.h"
#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/log_level_selector.h"
#include "app/features/settings/screens/records_path_chooser.h"
#include "app/features/settings/screens/text_setting.h"
#include "app/ui/styles/text_field.h"
#include "tests/app/features/settings/screens/recording_ports.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::TextSetting;

// Shared by the tests that mount a whole column of rows; the tests of a single row pass a lower
// size of their own.
constexpr QSize pageSize{425, 700};

// Compares the whole recorded text, argument included, so "setLoggingLevel(5)" does not count a
// call with 3. The cast gives an int that compares with plain literals.
int count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// A text row for "awaySecs" beside another field that takes the focus away.
struct AwayRow {
    // `initial` is what the field shows at first and is independent of the store, so a case can
    // show 320 while nothing is stored. The write callback holds the screen by reference, so the
    // screen must outlive the row. toInt() gives 0 for text that is no number: an emptied field
    // that reached the callback would be stored as 0.
    explicit AwayRow(test_support::ScreenFixture& screen, const QString& initial) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        row = new TextSetting(
            screen.scope(), QStringLiteral("Away"), QStringLiteral("sec"), 5,
            [&screen](const QString& text) { screen.settings().setAwaySecs(text.toInt()); }, initial,
            setting::awaySecs);
        elsewhere = new QLineEdit;
        // Adding a widget to the page's layout makes it a child of the page, which then owns it;
        // the raw pointers below are valid as long as the page is.
        column->addWidget(row);
        column->addWidget(elsewhere);
        screen.mount(page, pageSize);
    }
    QLineEdit& edit() { return row->field().lineEdit(); }
    // Only a widget that has the focus can lose it, so the field takes it first, even in the cases
    // without typing. Both moves are waited for, as the focus may arrive after setFocus() has
    // returned.
    void leave() {
        edit().setFocus();
        EXPECT_TRUE(test_support::waitUntil([this] { return edit().hasFocus(); }));
        elsewhere->setFocus();
        EXPECT_TRUE(test_support::waitUntil([this] { return elsewhere->hasFocus(); }));
    }

    TextSetting* row;
    QLineEdit* elsewhere;
};

TEST(SettingRows, ATextRowSavesAChangedNonEmptyNumberWhenItLosesTheFocus) {
    struct Case {
        const char* name;
        // Empty when the setting was never written, which differs from a stored 0.
        std::optional<int> stored;
        const char* typed;  // null: left without an edit
        // The value of the one expected write; empty when no write may happen.
        std::optional<int> written;
        bool error;
    };
    const Case cases[] = {
        {"never stored, left as shown: the shown default is written", std::nullopt, nullptr, 320, false},
        {"stored and left unchanged: nothing is written", 320, nullptr, std::nullopt, false},
        {"0 typed", 320, "0", 0, false},
        {"another number typed", 320, "45", 45, false},
        {"emptied: the error, nothing written", 320, "", std::nullopt, true},
        {"letters do not get through", 320, "4a5", 45, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScreenFixture screen;
        // Stored before the row is built and before the watch starts, so this write is not counted
        // below.
        if (c.stored) screen.settings().setAwaySecs(*c.stored);
        AwayRow away(screen, QStringLiteral("320"));
        int writes = 0;
        const auto watch = screen.settings().getListenable({"awaySecs"}, [&writes] { ++writes; });
        // Key presses pass the field's input checks as real typing does, which a direct setText()
        // can skip. Selecting all and pressing Backspace clears the 320 first; "4a5" then leaves
        // 45, and "" types nothing, so the field stays empty.
        if (c.typed) {
            away.edit().setFocus();
            away.edit().selectAll();
            QTest::keyClick(&away.edit(), Qt::Key_Backspace);
            QTest::keyClicks(&away.edit(), QString::fromLatin1(c.typed));
        }
        away.leave();
        // Counting the writes also catches a row that saves the right value twice, or saves an
        // unchanged 320 again, which the value alone would not show.
        EXPECT_EQ(writes, c.written ? 1 : 0);
        if (c.written) {
            EXPECT_EQ(screen.settings().awaySecs(), *c.written);
        } else if (c.stored) {
            EXPECT_EQ(screen.settings().awaySecs(), *c.stored);
        }
        // The message carries the label of the row, here "Away"; in the cases without an error it
        // has to be empty.
        EXPECT_EQ(away.row->errorText(), c.error ? QStringLiteral("Field Away cannot be empty") : QString());
    }
}

TEST(SettingRows, CheckBoxesAndDropDownsFollowAWriteMadeElsewhereAndWriteThroughTheirCallback) {
    test_support::ScreenFixture screen;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    Settings& settings = screen.settings();
    auto* presence = new settings_pages::BooleanSetting(
        screen.scope(), [&settings](bool on) { settings.setPresence(on); }, setting::presence, QStringLiteral("P"));
    // Its callback drops the new value, so a click on this box never reaches the store.
    auto* ignored = new settings_pages::BooleanSetting(
        screen.scope(), [](bool) {}, setting::jumpInviteTabs, QStringLiteral("J"));
    // The index in the combo box is the position in this list, not the value: -1, 0, 5 and 15 sit
    // at 0, 1, 2 and 3.
    auto* answer = new settings_pages::DropdownSetting(
        screen.scope(), QStringLiteral("A"), setting::autoAnswerSecs,
        settings_pages::DropdownSetting::Items<int>{{-1, "none"}, {0, "now"}, {5, "5"}, {15, "15"}},
        std::function<void(const int&)>([&settings](const int& secs) { settings.setAutoAnswerSecs(secs); }));
    column->addWidget(presence);
    column->addWidget(ignored);
    column->addWidget(answer);
    screen.mount(page, pageSize);

    EXPECT_TRUE(presence->checkBox().isChecked()) << "the default while absent";
    EXPECT_EQ(answer->comboBox().currentIndex(), 0);
    settings.setPresence(false);
    settings.setAutoAnswerSecs(15);
    EXPECT_FALSE(presence->checkBox().isChecked());
    EXPECT_EQ(answer->comboBox().currentIndex(), 3);
    // No item has the value 7, and -1 is Qt's index for no selection.
    settings.setAutoAnswerSecs(7);
    EXPECT_EQ(answer->comboBox().currentIndex(), -1) << "a value outside the items selects nothing";

    // The box was unchecked by the write of false above, so this click checks it and the callback
    // writes true.
    presence->checkBox().click();
    EXPECT_TRUE(settings.presence());
    ignored->checkBox().click();
    EXPECT_FALSE(ignored->checkBox().isChecked()) << "the box shows the store, which the callback left alone";
    answer->comboBox().setCurrentIndex(2);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it. Index 2 is the item for 5.
    emit answer->comboBox().activated(2);
    EXPECT_EQ(settings.autoAnswerSecs(), 5);
}

TEST(SettingRows, TheLogLevelSliderWritesTheStoreAndTheCoreAndCallsBackOnlyOnAChange) {
    test_support::ScreenFixture screen;
    int callbacks = 0;
    auto* selector = new settings_pages::LogLevelSelector(screen.scope(), [&callbacks] { ++callbacks; });
    screen.mount(selector, {425, 80});
    EXPECT_EQ(selector->slider().value(), 3);
    // Going back to 3 counts as a change too, because the slider compares with its last value, 5,
    // and not with the one it started from.
    selector->slider().setValue(5);
    selector->slider().setValue(3);
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(screen.settings().logLevel(), 3);
    EXPECT_EQ(count(screen.calls.calls, "setLoggingLevel(5)"), 1);
    // Exactly one call for 3 also shows that building the selector at level 3 sent nothing to the
    // core.
    EXPECT_EQ(count(screen.calls.calls, "setLoggingLevel(3)"), 1);
    // A QSlider emits valueChanged only when the value differs, so a repeated 3 causes no
    // callback.
    selector->slider().setValue(3);
    EXPECT_EQ(callbacks, 2) << "the same level again";
}

TEST(SettingRows, TheFolderPickerWritesTheChosenFolderAndACancelWritesNothing) {
    // The test keeps a share of the picker, so it can answer the very object the chooser gets
    // through the override.
    auto picker = std::make_shared<RecordingFolderPicker>();
    test_support::ScreenFixture screen(test_support::SignedIn::user, "en",
                                       {settings_pages::folderPickerProvider.overrideWithValue(
                                           std::shared_ptr<settings_pages::FolderPicker>(picker))});
    auto* chooser = new settings_pages::RecordsPathChooser(screen.scope());
    screen.mount(chooser, {425, 80});
    EXPECT_EQ(chooser->field().lineEdit().text(), "/engine/records") << "the core's folder while none is stored";

    // The cancel comes first, so the single recorded write at the end must belong to the second
    // answer.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("/home/u/rec")}) {
        chooser->chooseButton().click();
        EXPECT_TRUE(chooser->isBusy());
        EXPECT_FALSE(chooser->field().isEnabled());
        chooser->chooseButton().click();  // ignored while busy
        // The picker may open after click() has returned. answer() empties `pending`, so the
        // second round waits for its own request and not for the first one's.
        ASSERT_TRUE(test_support::waitUntil([&] { return bool(picker->pending); }));
        picker->answer(answer);
        EXPECT_FALSE(chooser->isBusy());
        EXPECT_TRUE(chooser->field().isEnabled());
    }
    // Four clicks but two titles: the clicks made while busy opened no picker.
    EXPECT_EQ(picker->titles, QStringList(2, QStringLiteral("Please choose directory for records")));
    EXPECT_EQ(screen.settings().recordsPath(), "/home/u/rec");
    EXPECT_EQ(count(screen.calls.calls, "setRecordsPath(/home/u/rec)"), 1);
    EXPECT_EQ(chooser->field().lineEdit().text(), "/home/u/rec");
}

TEST(CommonSettingsPage, DescribesTheStoredLevelAndScrollsToItWhenTheLevelChanges) {
    test_support::ScreenFixture screen;
    auto* page = new settings_pages::CommonSettings(screen.scope());
    // The window must be lower than the page's content, or the scroll bar's maximum would be 0 and
    // the last wait could not succeed.
    screen.mount(page, {425, 500});
    auto description = [page] { return page->findChild<QLabel*>("logLevelDescription")->text(); };
    EXPECT_EQ(description(), "Fatal errors + non-fatal errors + warnings");
    // Both levels, 0 and 6, share one text.
    for (int level : {0, 6}) {
        screen.settings().setLogLevel(level);
        EXPECT_EQ(description(), "No logging") << level;
    }
    QScrollBar* scroll = page->scrollArea().verticalScrollBar();
    ASSERT_NE(scroll, nullptr);
    page->findChild<QSlider*>()->setValue(2);
    // Without the check for more than 0, a bar that cannot scroll would pass, as its value and
    // maximum are both 0.
    EXPECT_TRUE(test_support::waitUntil([&] { return scroll->value() > 0 && scroll->value() == scroll->maximum(); }));
    EXPECT_EQ(description(), "Fatal errors + non-fatal errors");
}

}  // namespace
}  // namespace corvala
