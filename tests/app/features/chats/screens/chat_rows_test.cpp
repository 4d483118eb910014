#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

#include "app/features/chats/screens/chat_rows.h"
#include "app/features/chats/screens/chat_text.h"
#include "chat_window_fixture.h"

namespace corvala {
namespace {

using Kind = ChatRow::Kind;

// Kinds with the message id or the header text, top to bottom.
std::vector<std::string> describe(const std::vector<ChatRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        if (row.kind == Kind::message) {
            out.push_back(row.messageId + (row.authorName.isEmpty() ? "" : " by " + row.authorName.toStdString()));
        } else {
            out.push_back(row.kind == Kind::date ? "date" : "unread");
        }
    }
    return out;
}

TEST(ChatRows, DateHeadersGroupsAndTheUnreadHeader) {
    QLocale::setDefault(QLocale(QLocale::English));
    // Oldest first: Ann twice within a minute, me, Ann 14 min 59 s later, Ann 15 min later, Ann the next day.
    const std::vector<std::pair<std::string, std::int64_t>> plan = {
        {"7", baseMs},
        {"7", baseMs + minuteMs},
        {"101", baseMs + minuteMs + 1000},
        {"7", baseMs + minuteMs + 1000 + 899999},
        {"7", baseMs + minuteMs + 1000 + 899999 + 900000},
        {"7", baseMs + 24 * 60 * minuteMs}};
    std::vector<ChatMessage> shown;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        shown.insert(shown.begin(), chatMessage("m" + std::to_string(i + 1), plan[i].first, plan[i].second, "x",
                                                static_cast<std::int64_t>(i + 1)));
    }
    const auto rows = chatRows(shown, "101", std::string("m3"));
    EXPECT_EQ(describe(rows), (std::vector<std::string>{"date", "m1 by Ann Lee", "m2", "m3", "unread",
                                                        "m4 by Ann Lee", "date", "m5 by Ann Lee", "date",
                                                        "m6 by Ann Lee"}));
    EXPECT_EQ(rows.front().text,
              QLocale().toString(QDateTime::fromMSecsSinceEpoch(baseMs), QStringLiteral("dd MMM yyyy HH:mm")));
    EXPECT_EQ(rows[4].text, QStringLiteral("Непрочитанные сообщения"));
    EXPECT_TRUE(rows[3].own);
    EXPECT_FALSE(rows[1].own);
    QLocale::setDefault(QLocale::c());
}

TEST(ChatRows, LocalMidnightBringsADateHeaderEvenSecondsApart) {
    const auto localMs = [](int day, QTime time) {
        return QDateTime(QDate(2024, 5, day), time).toMSecsSinceEpoch();
    };
    // Oldest first, each within a minute of the one before: 23:59:00 and 23:59:30 of one day, 00:00:10 and
    // 00:00:40 of the next.
    const std::vector<std::int64_t> plan = {localMs(14, QTime(23, 59)), localMs(14, QTime(23, 59, 30)),
                                            localMs(15, QTime(0, 0, 10)), localMs(15, QTime(0, 0, 40))};
    std::vector<ChatMessage> shown;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        shown.insert(shown.begin(),
                     chatMessage("m" + std::to_string(i + 1), "7", plan[i], "x", static_cast<std::int64_t>(i + 1)));
    }
    EXPECT_EQ(describe(chatRows(shown, "101", std::nullopt)),
              (std::vector<std::string>{"date", "m1 by Ann Lee", "m2", "date", "m3 by Ann Lee", "m4"}));
}

TEST(ChatText, TooLongTextsAreCutTo999UnitsWithoutSplittingACharacter) {
    const QString emoji = QStringLiteral("😀");  // two UTF-16 units
    struct Case {
        QString text;
        std::optional<int> kept;
    };
    const std::vector<Case> cases = {
        {QString(1000, u'a'), std::nullopt},
        {QString(1001, u'a'), 999},
        {QString(998, u'a') + emoji + u'b', 998},  // the pair occupies units 999 and 1000
        {QString(997, u'a') + emoji + u'b' + u'c', 999},
    };
    for (const auto& [text, kept] : cases) {
        const auto cut = chat_text::cutTooLong(text);
        ASSERT_EQ(cut.has_value(), kept.has_value()) << text.size();
        if (cut) {
            EXPECT_EQ(*cut, text.left(*kept));
        }
    }
}

TEST(ChatText, EmojiOnlyMessages) {
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("😀"), true},
        {QStringLiteral("👍🏽👍🏽"), true},
        {QStringLiteral("👨‍👩‍👧"), true},
        {QStringLiteral("😀😀😀😀😀"), true},
        {QStringLiteral("😀😀😀😀😀😀"), false},
        {QStringLiteral("ok 😀"), false},
        {QString(), false},
    };
    for (const auto& [text, emojiOnly] : cases) EXPECT_EQ(chat_text::isEmojiOnly(text), emojiOnly) << text.toStdString();
}

TEST(ChatText, OnlyHttpAndHttpsAddressesAreLinks) {
    const auto links = chat_text::findLinks(
        QStringLiteral("<b>x</b><img src=x> javascript:alert(1) ftp://a.test/f https://example.test/a http://b.test"));
    ASSERT_EQ(links.size(), 2U);
    EXPECT_EQ(links[0].url, QStringLiteral("https://example.test/a"));
    EXPECT_EQ(links[1].url, QStringLiteral("http://b.test"));
}

}  // namespace
}  // namespace corvala
