/*
 * Checks three small widgets by what a user would see and do: an unread marker, a static note, and
 * a caption or icon that can be tapped. Each test builds a ScreenFixture first, because widgets
 * take its scope on construction, and mounts those that need a window. It then sends Qt events and
 * reads widget state or the call log back. The two helper structs join a widget with the recording
 * of its taps, so a test states only the action passed in and the outcome.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "app/features/calls/screens/text_or_icon_action.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/screens/message.h"
#include "app/ui/components/badges.h"
#include "app/ui/components/messages.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "platform/state/bind.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using test_support::ScreenFixture;

TEST(MessagesDisplay, NothingAtZeroTheCountInItsBadgeOtherwise) {
    ScreenFixture screen;
    // A local widget is enough here, as nothing is mounted; declared after screen, it is destroyed
    // while the scope still exists.
    MessagesDisplay none(screen.scope(), 0, {});
    EXPECT_TRUE(none.isHidden());
    EXPECT_EQ(none.maximumSize(), QSize(0, 0));

    auto* twelve = new MessagesDisplay(screen.scope(), 12, {});
    screen.mount(twelve, QSize(100, 40));
    ASSERT_NE(twelve->badge(), nullptr);
    EXPECT_EQ(twelve->badge()->text(), QStringLiteral("12"));
    EXPECT_TRUE(twelve->badge()->isBadgeVisible());
    EXPECT_EQ(twelve->height(), 20);
}

// A button with the marker lying over its middle.
struct CoveredButton {
    explicit CoveredButton(ScreenFixture& screen, std::function<void()> onTap) {
        auto* page = new QWidget;
        button = new QPushButton(QStringLiteral("beneath"), page);
        button->setGeometry(0, 0, 120, 40);
        // The count has to be above zero, since a marker for zero is hidden and could not cover
        // the button.
        marker = new MessagesDisplay(screen.scope(), 3, std::move(onTap), MessageDisplayType::unread, page);
        marker->setGeometry(30, 10, 60, 20);
        marker->raise();
        screen.mount(page, QSize(120, 40));
        // The lambda holds this, so the struct must stay in place while its button can still be
        // clicked.
        QObject::connect(button, &QPushButton::clicked, [this] { ++buttonClicks; });
    }
    void clickMarker() const {
        QWidget* window = button->window();
        // The click goes to the native window, not to the marker, so Qt itself picks the widget
        // under the point; sent straight to the marker it would skip that choice. The point is (30
        // + 18, 10 + 10) = (48, 20) on the page, inside both widgets.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, marker->mapTo(window, QPoint(18, 10)));
    }

    QPushButton* button;
    MessagesDisplay* marker;
    int buttonClicks = 0;
};

TEST(MessagesDisplay, WithoutAnActionAClickReachesWhatLiesBelowWithOneItRunsTheAction) {
    ScreenFixture screen;
    CoveredButton passive(screen, {});
    passive.clickMarker();
    EXPECT_EQ(passive.buttonClicks, 1);

    int taps = 0;
    CoveredButton active(screen, [&] { ++taps; });
    active.clickMarker();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(active.buttonClicks, 0);
}

TEST(StaticTextMessage, ErrorsShowTheAttentionMarkOtherNotesTheInformationMark) {
    ScreenFixture screen;
    const icons::x16x16& set = icons::IconStorage::x16();
    const auto picture = [](components::StaticTextMessageType kind) {
        components::StaticTextMessage note(kind, QStringLiteral("Error loading data"));
        // Only the path leaves the lambda, as the note and its icon are destroyed on return.
        return note.findChild<icons::SvgIcon*>()->image().path();
    };
    EXPECT_EQ(picture(components::StaticTextMessageType::error), set.message_attention().path());
    EXPECT_EQ(picture(components::StaticTextMessageType::info), set.message_info().path());
}

struct Tapped {
    ScreenFixture screen;
    TextOrIconWithAction* widget;

    explicit Tapped(std::function<void()> onTap) {
        CallDetails details = CallDetails::unknown("204", "example.test");
        widget = new TextOrIconWithAction(screen.scope(), {.details = details,
                                                           .hoverColor = QColor(0x77, 0x00, 0xFF),
                                                           .normalColor = Qt::black,
                                                           .text = QStringLiteral("Anna 204"),
                                                           .onTap = std::move(onTap)});
        // The log records when the details are set, so their order against the call shows.
        platform::state::listen(widget, screen.scope(), outgoingCallDetailsProvider,
                                [this](const std::optional<CallDetails>& next) {
                                    if (next) screen.calls.record("outgoingCallDetails", next->number.number);
                                });
        screen.mount(widget, QSize(200, 30));
        // The tap belongs to construction and comes after listen, so a test finds the log complete
        // once it has its Tapped.
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};

TEST(TextOrIconWithAction, WithoutAnActionATapSetsTheDetailsAndThenDialsWithOneItDialsNothing) {
    Tapped dialling({});
    EXPECT_EQ(dialling.screen.calls.calls,
              (std::vector<std::string>{"outgoingCallDetails(204)", "makeCall(sip:204@example.test)"}));

    int taps = 0;
    Tapped acting([&] { ++taps; });
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(acting.screen.calls.calls.empty());
}

TEST(TextOrIconWithAction, WithoutTextAndIconItRefusesAndThePointerSwitchesTheColour) {
    ScreenFixture screen;
    EXPECT_THROW(
        {
            try {
                TextOrIconWithAction(screen.scope(), {.normalColor = Qt::black});
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "Either text or icon must not be null");
                // Rethrown so that EXPECT_THROW still sees the type after the text was compared.
                throw;
            }
        },
        std::invalid_argument);

    auto* icon = new TextOrIconWithAction(
        screen.scope(), {.hoverColor = Qt::red, .normalColor = Qt::black, .size = 16,
                         .icon = icons::IconStorage::x16().message()});
    screen.mount(icon, QSize(40, 30));
    QEvent leave(QEvent::Leave);
    // Leave goes first to fix the starting colour, since the real pointer may happen to rest over
    // the new window.
    QApplication::sendEvent(icon, &leave);
    EXPECT_EQ(icon->currentColor(), QColor(Qt::black));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(icon, &enter);
    EXPECT_EQ(icon->currentColor(), QColor(Qt::red));
    QApplication::sendEvent(icon, &leave);
    EXPECT_EQ(icon->currentColor(), QColor(Qt::black));
}

}  // namespace
}  // namespace corvala
