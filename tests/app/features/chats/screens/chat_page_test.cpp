#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "chat_window_fixture.h"
#include "tests/support/error_log.h"
#include "tests/support/mid_flight.h"

using namespace test_support;

namespace corvala {
namespace {

QScrollBar& scrollBar(ChatPage& page) { return *page.view().verticalScrollBar(); }

// Rows are laid out in batches after the window shows: the newest row is in
// sight once they all are.
bool newestRowInSight(ChatView& view) {
    const QRect newest = view.visualRect(view.rows().index(view.rows().rowCount() - 1));
    return newest.isValid() && view.viewport()->rect().contains(newest.bottomLeft());
}

TEST(ChatPage, TheUnreadHeaderFollowsTheLastReadMessageUnlessItIsTheNewest) {
    struct Case {
        int count;
        std::optional<std::string> lastRead;
        bool header;
    };
    // 400 messages take several layout batches.
    for (const auto& [count, lastRead, header] : {Case{40, "m40", false}, Case{40, "m10", true}, Case{40, std::nullopt, false},
                                                  Case{400, "m400", false}, Case{400, "m10", true}}) {
        SCOPED_TRACE(count);
        ChatWindowFixture chat(chatOf(count, lastRead));
        ChatView& view = chat.page->view();
        ASSERT_EQ(view.unreadRow().has_value(), header);
        if (!header) {
            ASSERT_TRUE(test_support::waitUntil([&] { return newestRowInSight(view); }));
            EXPECT_EQ(scrollBar(*chat.page).value(), scrollBar(*chat.page).maximum());
            continue;
        }
        EXPECT_EQ(view.rows().row(*view.unreadRow() - 1).messageId, "m10");
        // Scrolled to the header once the window is open.
        ASSERT_TRUE(test_support::waitUntil([&] {
            return view.visualRect(view.rows().index(*view.unreadRow())).top() == 0;
        }));
        EXPECT_LT(scrollBar(*chat.page).value(), scrollBar(*chat.page).maximum());
    }
}

// Row heights are measured only near the sight: scrolling toward the oldest
// end must move what is in sight by exactly the scroll, and show every row in
// sight at its measured height.
TEST(ChatPage, ScrollingToTheOldestEndMovesTheSightByTheScrollWhileRowsAreMeasured) {
    ChatState state("7");
    for (int i = 300; i >= 1; --i) {
        // Wide and narrow letters, so estimates from the length miss both ways.
        std::string text;
        for (int word = 0; word <= i % 11 * 6; ++word) text += i % 2 ? "mmmm " : "iiii ";
        state.messageHistory.push_back(
            chatMessage("m" + std::to_string(i), i % 3 == 0 ? "101" : "7", baseMs + i * minuteMs, text, i));
    }
    ChatWindowFixture chat(state);
    ChatView& view = chat.page->view();
    ASSERT_TRUE(test_support::waitUntil([&] { return newestRowInSight(view); }));
    QScrollBar& bar = scrollBar(*chat.page);
    ChatRowDelegate fresh(view.rows());
    QStyleOptionViewItem option;
    option.rect = view.viewport()->rect();
    int steps = 0;
    while (bar.value() > bar.minimum()) {
        const QModelIndex top = view.indexAt(QPoint(0, 0));
        const int topBefore = view.visualRect(top).top();
        const int step = std::min(bar.pageStep(), bar.value() - bar.minimum());
        bar.setValue(bar.value() - step);
        ASSERT_EQ(view.visualRect(top).top(), topBefore + step) << "step " << steps;
        for (QModelIndex index = view.indexAt(QPoint(0, 0));
             index.isValid() && view.visualRect(index).top() < view.viewport()->height();
             index = index.siblingAtRow(index.row() + 1)) {
            fresh.sizeHint(option, index);
            fresh.measure(index.row());
            ASSERT_EQ(view.visualRect(index).height(), fresh.sizeHint(option, index).height())
                << "step " << steps << ", row " << index.row();
        }
        ++steps;
    }
    EXPECT_GT(steps, 20);
}

TEST(ChatPage, SendingTrimsIgnoresBlanksAndChecksTheMainWindowsNumber) {
    struct Case {
        nlohmann::ordered_json answer;
        std::optional<std::string> logLine;
        bool error;
    };
    const std::vector<Case> cases = {
        {5, std::nullopt, false},
        {6, "mseq not sync in chat with ann: chat 5, main widow 6", false},
        {nullptr, std::nullopt, true},
    };
    for (const auto& [answer, logLine, error] : cases) {
        test_support::RecordedLog log;
        ErrorLog errors;
        ChatWindowFixture chat(chatOf(4));
        chat.mainWindow.answers["chatMessageRequest"] = answer;
        QPlainTextEdit& field = chat.page->input().field();
        ASSERT_TRUE(field.hasFocus());
        QTest::keyClicks(&field, "   ");
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_TRUE(chat.mainWindow.callsOf("chatMessageRequest").empty());
        EXPECT_FALSE(chat.page->input().sendButton().isVisible());

        field.setPlainText("  hello  ");
        EXPECT_TRUE(chat.page->input().sendButton().isVisible());
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_TRUE(field.toPlainText().isEmpty());
        ASSERT_EQ(chat.page->conversation().state().shown.size(), 5U);
        EXPECT_EQ(chat.page->conversation().state().shown.front().messageForUI.text, "hello");
        ASSERT_EQ(chat.mainWindow.callsOf("chatMessageRequest").size(), 1U);
        const auto sent = ChatMessage::fromJson(nlohmann::ordered_json::parse(chat.mainWindow.callsOf("chatMessageRequest")[0]));
        EXPECT_EQ(sent.messageForUI.text, "hello");
        EXPECT_EQ(sent.messageForUI.author.id, "101");
        EXPECT_EQ(sent.messageSeq, 0);
        EXPECT_EQ(sent.messageType, MessageType::local);

        ASSERT_TRUE(test_support::waitUntil([&] { return chat.mainWindow.answered["chatMessageRequest"] == 1; }));
        const bool logged = std::ranges::any_of(log.lines, [&logLine = logLine](const std::string& line) {
            return logLine && line.find(*logLine) != std::string::npos;
        });
        EXPECT_EQ(logged, logLine.has_value());
        EXPECT_EQ(!errors.messages.empty(), error);
        EXPECT_EQ(chat.page->conversation().state().shown.size(), 5U);
    }
}

TEST(ChatPage, TextsOverTheLimitAreCutWithAnAlert) {
    const QString emoji = QStringLiteral("😀");
    struct Case {
        QString text;
        int kept;
        bool alert;
    };
    const std::vector<Case> cases = {
        {QString(1000, u'a'), 1000, false},
        {QString(1001, u'a'), 999, true},
        {QString(998, u'a') + emoji + u'b', 998, true},
    };
    for (const auto& [text, kept, alert] : cases) {
        ChatWindowFixture chat(chatOf(0));
        QPlainTextEdit& field = chat.page->input().field();
        // Pasted at once, then one more key typed.
        field.insertPlainText(text.left(text.size() - 1));
        QTest::keyClicks(&field, text.right(1));
        EXPECT_EQ(field.toPlainText(), text.left(kept));
        ASSERT_EQ(chat.alerts().size(), alert ? 1U : 0U);
        if (alert) {
            EXPECT_TRUE(chat.alertText().contains(QStringLiteral(">Chat message error<")));
            EXPECT_TRUE(chat.alertText().contains(QStringLiteral("\nMessage is too long ( > 1000 symbols)")));
        }
    }
}

TEST(ChatPage, OnlyWindowZeroPutsMessagesAndChangesThemInPlace) {
    ChatWindowFixture chat(chatOf(3));
    const std::string pushed = chatMessage("m4", "7", baseMs + 10 * minuteMs, "new", 4).toJson().dump();
    EXPECT_TRUE(chat.callFrom(3, "chatMessageRequest", pushed).is_null());
    EXPECT_EQ(chat.shownIds(), (std::vector<std::string>{"m3", "m2", "m1"}));
    EXPECT_TRUE(chat.callFrom(0, "chatMessageRequest", pushed).is_null());
    EXPECT_EQ(chat.shownIds(), (std::vector<std::string>{"m4", "m3", "m2", "m1"}));
    EXPECT_EQ(chat.page->view().rows().row(chat.page->view().rows().rowCount() - 1).messageId, "m4");

    // Sequence 2 sits at position 4 - 2.
    EXPECT_TRUE(chat.callFrom(0, "chatMessageChanged", chatMessage("m2b", "7", baseMs, "edited", 2).toJson().dump())
                    .is_null());
    EXPECT_EQ(chat.shownIds(), (std::vector<std::string>{"m4", "m3", "m2b", "m1"}));
    for (const std::string& bad : {chatMessage("x", "7", baseMs, "x", 0).toJson().dump(),
                                   chatMessage("x", "7", baseMs, "x", 5).toJson().dump(), std::string("{\"nope")}) {
        EXPECT_ANY_THROW(chat.callFrom(0, "chatMessageChanged", bad)) << bad;
    }
    EXPECT_EQ(chat.shownIds(), (std::vector<std::string>{"m4", "m3", "m2b", "m1"}));
}

TEST(ChatConversation, ReadMarksGoOutOnlyForMessagesNewerThanTheLastMarked) {
    FakeMainWindow mainWindow;
    platform::state::Scope scope(chatWindowOverrides(chatOf(6, "m3"), mainWindow));
    ChatConversation& conversation = *scope.notifier(chatConversationProvider("7"));
    const auto shown = conversation.state().shown;  // m6 .. m1
    for (const int index : {4, 3, 5, 2, 2, 0}) conversation.messageSeen(shown[static_cast<std::size_t>(index)].messageForUI);
    EXPECT_EQ(mainWindow.callsOf("chatMessageUpdateLastReadMessage"), (std::vector<std::string>{"m4", "m6"}));
    conversation.oldestEndReached();
    EXPECT_EQ(mainWindow.callsOf("chatMessageUpdateLastReadMessage").back(), "m6");
}

TEST(ChatPage, OpeningMarksTheMessagesInSight) {
    ChatWindowFixture chat(chatOf(3, "m1"));
    EXPECT_EQ(chat.mainWindow.callsOf("chatMessageUpdateLastReadMessage"), (std::vector<std::string>{"m2", "m3"}));
}

TEST(ChatPage, DeletingAsksFirstAndEmptiesAfterTheMainWindowAnswered) {
    for (const bool ok : {false, true}) {
        ChatWindowFixture chat(chatOf(3));
        QTest::mouseClick(static_cast<QAbstractButton*>(&chat.page->deleteButton()), Qt::LeftButton);
        ASSERT_EQ(chat.alerts().size(), 1U);
        EXPECT_TRUE(chat.alertText().contains(QStringLiteral(">Delete chat<")));
        const QString choice = ok ? QStringLiteral("Ok") : QStringLiteral("Cancel");
        QAbstractButton* button = nullptr;
        for (auto* candidate : chat.alerts().front().card()->findChildren<QAbstractButton*>()) {
            if (candidate->text() == choice) button = candidate;
        }
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(chat.mainWindow.callsOf("chatDelete"), ok ? std::vector<std::string>{"7"} : std::vector<std::string>{});
        EXPECT_EQ(chat.shownIds().size(), 3U);
        if (ok) {
            ASSERT_TRUE(test_support::waitUntil([&] { return chat.mainWindow.answered["chatDelete"] == 1; }));
            EXPECT_TRUE(chat.shownIds().empty());
            EXPECT_TRUE(chat.page->emptyText().isVisible());
        }
    }
}

// The alert lives on the window, which can outlive the page it asked for.
TEST(ChatPage, TheDeletionQuestionClosesWithThePage) {
    ChatWindowFixture chat(chatOf(3));
    QTest::mouseClick(static_cast<QAbstractButton*>(&chat.page->deleteButton()), Qt::LeftButton);
    auto& alerts = *platform::overlays::AlertHost::of(chat.page);
    ASSERT_EQ(alerts.openAlerts().size(), 1U);
    delete chat.page;
    chat.page = nullptr;
    EXPECT_TRUE(alerts.openAlerts().empty());
}

// The chat's window closes while window 0 has not yet answered what the
// page asked: the message still reached window 0, and the late answer is
// dropped quietly.
TEST(ChatPage, APageClosedMidFlightDropsTheLateAnswerQuietly) {
    test_support::RecordedLog log;
    ErrorLog errors;
    std::optional<ChatWindowFixture> chat;
    const auto holdAnswers = [&] {
        chat.emplace(chatOf(3));
        chat->mainWindow.answers["chatMessageRequest"] = 4;  // the message's number after the chat's three
        chat->mainWindow.answersHeld = std::make_shared<platform::Completion<bool>>();
    };
    const auto closePage = [&] {
        delete chat->page;
        chat->page = nullptr;
    };
    const auto answerLate = [&](const char* method) {
        chat->mainWindow.answersHeld->complete(true);
        EXPECT_TRUE(test_support::waitUntil([&] { return chat->mainWindow.answered[method] == 1; }));
    };
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "chat send",
         .open = holdAnswers,
         .start =
             [&] {
                 QPlainTextEdit& field = chat->page->input().field();
                 field.setPlainText("hello");
                 QTest::keyClick(&field, Qt::Key_Return);
                 ASSERT_EQ(chat->mainWindow.callsOf("chatMessageRequest").size(), 1U);
             },
         .close = closePage,
         .answer = [&] { answerLate("chatMessageRequest"); },
         .kept =
             [&] {
                 const auto sent = chat->mainWindow.callsOf("chatMessageRequest");
                 return errors.messages.empty() &&
                        ChatMessage::fromJson(nlohmann::ordered_json::parse(sent.at(0))).messageForUI.text == "hello";
             }},
        {.name = "chat delete",
         .open = holdAnswers,
         .start =
             [&] {
                 QTest::mouseClick(static_cast<QAbstractButton*>(&chat->page->deleteButton()), Qt::LeftButton);
                 for (auto* button : chat->alerts().front().card()->findChildren<QAbstractButton*>()) {
                     if (button->text() == "Ok") QTest::mouseClick(button, Qt::LeftButton);
                 }
                 ASSERT_EQ(chat->mainWindow.callsOf("chatDelete").size(), 1U);
             },
         .close = closePage,
         .answer = [&] { answerLate("chatDelete"); },
         .kept = [&] { return errors.messages.empty(); }},
    };
    test_support::runMidFlight(rows, log.lines);
}

TEST(ChatPage, TheFieldsHintIsInTheWindowsLanguageAndTheBarClosesTheWindow) {
    for (const auto& [lang, hint] : {std::pair{"en", "Message"}, std::pair{"ru", "Сообщение"}}) {
        ChatWindowFixture chat(chatOf(0), ann(), lang);
        EXPECT_EQ(chat.page->input().field().placeholderText(), QString::fromUtf8(hint)) << lang;
        QTest::mouseClick(static_cast<QAbstractButton*>(&chat.page->closeButton()), Qt::LeftButton);
        EXPECT_FALSE(chat.page->window()->isVisible()) << lang;
    }
}

TEST(ChatPage, TheUnknownContactShowsItsPlaceholderAndCallsNobody) {
    for (const bool known : {true, false}) {
        ErrorLog errors;
        ChatWindowFixture chat(chatOf(0), known ? ann() : Contact::unknown());
        const QString name = known ? QStringLiteral("Ann Lee") : QStringLiteral("???");
        const auto labels = chat.page->findChildren<QLabel*>();
        EXPECT_TRUE(std::ranges::any_of(labels, [&](QLabel* l) { return l->text() == "Chat with " + name; }));
        EXPECT_EQ(chat.page->emptyText().text(), "You have no messages from " + name);
        EXPECT_TRUE(chat.page->emptyText().isVisible());
        QTest::mouseClick(static_cast<QAbstractButton*>(&chat.page->callButton()), Qt::LeftButton);
        EXPECT_EQ(chat.mainWindow.callsOf("makeCall"), known ? std::vector<std::string>{"ann"} : std::vector<std::string>{});
        EXPECT_EQ(errors.messages.empty(), known);
    }
}

TEST(ChatPage, PeerTextShowsLiterallyWithOneLinkOpenedOnlyOnAClick) {
    const std::string text = "<b>x</b><img src=x> javascript:alert(1) https://example.test/a";
    ChatState state("7");
    state.messageHistory.push_back(chatMessage("m1", "7", baseMs, text, 1));
    ChatWindowFixture chat(state);
    std::vector<QUrl> opened;
    ChatView& view = chat.page->view();
    view.setLinkOpener([&](const QUrl& url) { opened.push_back(url); });
    const int row = view.rows().rowCount() - 1;
    ASSERT_EQ(view.rows().row(row).text.toStdString(), text);

    const QRect rect = view.visualRect(view.rows().index(row));
    std::optional<QPoint> onLink;
    for (int y = rect.top(); y < rect.bottom() && !onLink; y += 2) {
        for (int x = rect.left(); x < rect.right() && !onLink; x += 2) {
            if (view.linkAt(QPoint(x, y))) onLink = QPoint(x, y);
        }
    }
    // On the text before the link.
    const std::optional<QPoint> offLink = QPoint(rect.left() + 60, onLink ? onLink->y() - 14 : rect.top());
    ASSERT_FALSE(view.linkAt(*offLink));
    ASSERT_TRUE(onLink && offLink);
    QTest::mouseMove(view.viewport(), *onLink);
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, *offLink);
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, *onLink);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://example.test/a")});
}

}  // namespace
}  // namespace corvala
