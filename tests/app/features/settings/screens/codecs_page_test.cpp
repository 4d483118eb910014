// The codecs page over an engine that keeps the priorities it is given: the
// list order, drags by the handle, ticks, the warning and "Default". The
// order a call offers is checked against the real core in screens_sip_tests.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <map>

#include "app/features/settings/screens/codec_order.h"
#include "app/features/settings/screens/codecs_page.h"
#include "app/features/settings/screens/draggable_codecs.h"
#include "page_driving.h"
#include "platform/overlays/alert_host.h"
#include "settings_page_fakes.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::Codecs;
using settings_pages::DraggableCodec;

// One row as the tests compare it: codec name and stored priority. The stream operator lets a
// failed comparison print readable rows, such as "PCMA 5".
struct Shown {
    QString name;
    std::int64_t priority;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
        return out << s.name.toStdString() << " " << s.priority;
    }
};

class CodecsPage : public ::testing::Test {
protected:
    // A derived fixture can pass another set of codecs. They must reach the fakes here, since the
    // screen is built from the fakes' overrides right after them.
    explicit CodecsPage(std::vector<EngineCodec> offered = SettingsPageFakes::desktopCodecs())
        : fakes(std::move(offered)) {}

    // The alert host is installed for the question that the "Default" button asks before it resets
    // anything.
    void SetUp() override {
        page = new Codecs(screen.scope());
        platform::overlays::AlertHost::install(screen.mount(page, {425, 600}));
    }

    std::vector<DraggableCodec*> rows() { return page->list().rows(); }
    // Takes the first label found in the row as the codec's name, so a label placed ahead of it
    // would break the lookups by name.
    QString nameOf(DraggableCodec* row) { return row->findChildren<QLabel*>().at(0)->text(); }
    // The rows as shown, each with its stored priority; the engine must agree.
    std::vector<Shown> shown() {
        std::vector<Shown> list;
        // Links the name on screen to its stored codec. The names have to differ, because a second
        // codec with the same name would replace the first.
        std::map<QString, std::shared_ptr<AppCodec>> byName;
        for (const auto& codec : fakes.codecs().values()) byName[settings_pages::getCodecName(codec->codecId)] = codec;
        for (std::size_t index = 0; index < rows().size(); ++index) {
            const auto& codec = byName.at(nameOf(rows()[index]));
            // Three places must agree for each row: the stored position equals the row index, the
            // engine holds the stored priority, and the box is ticked exactly when that priority
            // is not 0.
            EXPECT_EQ(codec->newPosition, static_cast<std::int64_t>(index)) << codec->codecId;
            EXPECT_EQ(fakes.engine->priorities.at(codec->codecId), codec->priority) << codec->codecId;
            EXPECT_EQ(rows()[index]->checkBox().isChecked(), codec->priority != 0) << codec->codecId;
            list.push_back({nameOf(rows()[index]), codec->priority});
        }
        return list;
    }
    // Waits for the list built after a change of the box.
    bool rebuilt(const std::vector<DraggableCodec*>& before) {
        // A change replaces the row widgets, so different pointers show that the new list is
        // there. Waiting for the last row to be visible keeps the next click or drag from hitting
        // a list that is not laid out yet.
        return test_support::waitUntil(
            [&] { return rows() != before && !rows().empty() && rows().back()->isVisible(); });
    }
    // The target is a gap, not a row: 0 lies before the first row and 3 before the fourth. The
    // function returns void because ASSERT_TRUE needs that, and a failure leaves only this helper,
    // not the test.
    void drag(int from, int toGap) {
        const auto before = rows();
        dragCodec(page->list(), from, toGap);
        ASSERT_TRUE(rebuilt(before));
    }
    // The rows are noted before the click, since rebuilt() can only recognise the new list by
    // comparing it with the old one.
    void tick(int row) {
        const auto before = rows();
        rows()[row]->checkBox().click();
        ASSERT_TRUE(rebuilt(before));
    }

    SettingsPageFakes fakes;
    test_support::ScreenFixture screen{test_support::SignedIn::user, "en", fakes.overrides()};
    Codecs* page = nullptr;
};

TEST_F(CodecsPage, DraggingByTheHandleReordersAndGivesEnabledCodecsThePriorityOfTheirRow) {
    EXPECT_EQ(shown(), (std::vector<Shown>{{"PCMA", 5}, {"G729", 4}, {"OPUS", 3}, {"ILBC", 2}, {"PCMU", 1}}));
    drag(2, 0);
    // After a change an enabled codec gets 7 minus its row index, so the five rows run from 7 down
    // to 3 and no longer from 5 to 1 as in the defaults.
    EXPECT_EQ(shown(), (std::vector<Shown>{{"OPUS", 7}, {"PCMA", 6}, {"G729", 5}, {"ILBC", 4}, {"PCMU", 3}}));
    drag(0, 3);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"PCMA", 7}, {"G729", 6}, {"OPUS", 5}, {"ILBC", 4}, {"PCMU", 3}}))
        << "dropped before the fourth row, it lands third";
    // Switches off PCMU in the last row. Moved to the top it keeps 0, while PCMA in the second row
    // gets 7 - 1 = 6.
    tick(4);
    drag(4, 0);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"PCMU", 0}, {"PCMA", 6}, {"G729", 5}, {"OPUS", 4}, {"ILBC", 3}}))
        << "a switched-off codec stays off";

    const auto before = rows();
    // Presses on the row away from its handle and moves down. Pending events are then processed,
    // so that a rebuild would have had its chance before the rows are compared.
    mouse(*rows()[1], QEvent::MouseButtonPress, QPoint(40, 10));
    mouse(*rows()[1], QEvent::MouseMove, QPoint(40, 100));
    mouse(*rows()[1], QEvent::MouseButtonRelease, QPoint(40, 100));
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(), before) << "only the handle drags";
}

TEST_F(CodecsPage, TicksTheWarningAndTheDefaultsAfterTheQuestion) {
    // Off and on again does not bring back the default 2: ILBC sits at index 3 and gets 7 - 3 = 4.
    tick(3);
    tick(3);
    EXPECT_EQ(shown()[3], (Shown{"ILBC", 4})) << "7 minus its position";
    // Checks before each tick, so the warning must stay hidden while at least one codec is on and
    // may appear only after the fifth is off.
    for (int row = 0; row < 5; ++row) {
        EXPECT_FALSE(page->list().warning().isVisible());
        tick(row);
    }
    EXPECT_TRUE(page->list().warning().isVisible());
    EXPECT_EQ(page->list().warning().text(), "! No codecs chosen, calls could be broken !");
    tick(2);
    EXPECT_FALSE(page->list().warning().isVisible());

    QWidget& window = *page->window();
    const QString question = "Do you really want to reset codecs priorities to their default values?";
    page->defaultButton().click();
    ASSERT_TRUE(alertTexts(window).contains(question));
    ASSERT_TRUE(clickButton(window, "Cancel"));
    // After Cancel the first row still has priority 0, so asking the question alone changes
    // nothing.
    EXPECT_EQ(shown()[0], (Shown{"PCMA", 0}));
    const auto before = rows();
    page->defaultButton().click();
    ASSERT_TRUE(clickButton(window, "Ok"));
    ASSERT_TRUE(rebuilt(before));
    // The reset brings back both the order and the default priorities 5 to 1, not the 7 to 3 that
    // a drag or tick would give.
    EXPECT_EQ(shown(), (std::vector<Shown>{{"PCMA", 5}, {"G729", 4}, {"OPUS", 3}, {"ILBC", 2}, {"PCMU", 1}}));
    EXPECT_EQ(fakes.engine->priorities.at("speex/16000/1"), 0) << "never listed";
}

// Offers three codecs, one of them outside the known names, in an order that differs from the
// expected list. A page that merely kept the engine's order would therefore fail.
class UnknownCodec : public CodecsPage {
protected:
    UnknownCodec() : CodecsPage({{"PCMU/8000/1", "PCMU"}, {"AMR/8000/1", "AMR"}, {"PCMA/8000/1", "PCMA"}}) {}
};

TEST_F(UnknownCodec, ACodecOfNoneOfTheFiveWordsIsListedLast) {
    QStringList names;
    for (auto* row : rows()) names << nameOf(row);
    EXPECT_EQ(names, (QStringList{"PCMA", "PCMU", "AMR"})) << "PCMU's position 4 is outside a list of three";
}

}  // namespace
}  // namespace corvala
