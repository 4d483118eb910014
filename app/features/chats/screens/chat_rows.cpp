/*
 * Turns a chat's messages, stored newest first, into display rows from oldest to newest, adding
 * date rows and an unread divider between them. Each message is compared with the one before it to
 * decide on a date row and on repeating the author's name. ChatRowModel then serves the finished
 * rows to a Qt view.
 */
#include "app/features/chats/screens/chat_rows.h"

#include <QDateTime>

#include "app/core/utils/display_values.h"
#include "app/features/chats/screens/chat_text.h"

namespace corvala {

namespace {

// 15 minutes of silence bring a new date row, and up to 1 minute between messages keeps them in
// one author group.
constexpr std::int64_t dateGapMs = 900000;
constexpr std::int64_t groupGapMs = 60000;

std::int64_t createdAtMs(const ChatMessage& message) {
    if (message.messageForUI.createdAt) return *message.messageForUI.createdAt;
    return std::chrono::duration_cast<std::chrono::milliseconds>(message.created.time_since_epoch()).count();
}

// A local day as epoch milliseconds: one local time conversion per day rather
// than per message, as each conversion reads the zone file again.
struct LocalDaySpan {
    // The empty span holds no time, so a fresh one never matches.
    std::int64_t start = 0;
    std::int64_t end = 0;

    bool holds(std::int64_t ms) const { return ms >= start && ms < end; }
    static LocalDaySpan of(std::int64_t ms) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
        // The end is the start of the next date, not start plus 24 hours, so days with a clock
        // change keep their true length.
        return {date.startOfDay().toMSecsSinceEpoch(), date.addDays(1).startOfDay().toMSecsSinceEpoch()};
    }
};

}  // namespace

std::vector<ChatRow> chatRows(const std::vector<ChatMessage>& shown, const std::string& myId,
                              const std::optional<std::string>& lastReadId) {
    std::vector<ChatRow> rows;
    // Room for the messages, one date row per 8 of them and 2 more: 80 messages reserve 92 rows.
    // It is an estimate, and the vector grows if it is exceeded.
    rows.reserve(shown.size() + shown.size() / 8 + 2);
    const ChatMessage* previous = nullptr;
    LocalDaySpan day;
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        const auto& view = it->messageForUI;
        const std::int64_t at = createdAtMs(*it);
        const std::int64_t previousAt = previous ? createdAtMs(*previous) : 0;
        const bool newDay = !previous || !day.holds(at);
        if (newDay) day = LocalDaySpan::of(at);
        // Within one day, messages at 10:00 and 10:15 are separated by a date row, while 10:00 and
        // 10:14 are not. 23:59 and 00:01 are, because the day changes.
        const bool dated = newDay || at - previousAt >= dateGapMs;
        if (dated) {
            rows.push_back({.kind = ChatRow::Kind::date,
                            .text = utils::formatDate(QDateTime::fromMSecsSinceEpoch(at))});
        }
        // A date row always breaks the group, so the author's name appears again below it. A gap
        // of exactly 60000 ms still belongs to the group.
        const bool sameGroup = !dated && previous && previous->messageForUI.author.id == view.author.id &&
                               at - previousAt <= groupGapMs;
        const bool own = view.author.id == myId;
        const QString text = QString::fromStdString(view.text);
        rows.push_back({.kind = ChatRow::Kind::message,
                        .text = text,
                        .messageId = view.id,
                        .createdAt = at,
                        .own = own,
                        .authorName = own || sameGroup
                                          ? QString()
                                          : QString::fromStdString(view.author.firstName.value_or(view.author.id)),
                        .emojiOnly = chat_text::isEmojiOnly(text)});
        // The divider follows the last read message, and is left out when that is the newest one,
        // as nothing unread would stand below it.
        if (lastReadId && view.id == *lastReadId && it + 1 != shown.rend()) {
            rows.push_back({.kind = ChatRow::Kind::unread, .text = QStringLiteral("Непрочитанные сообщения")});
        }
        // Points into shown, which stays unchanged during the loop, so no message is copied.
        previous = &*it;
    }
    return rows;
}

void ChatRowModel::setRows(std::vector<ChatRow> rows) {
    // The whole list is replaced, so views drop their selection and old indexes; row numbers kept
    // from before may mean other rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int ChatRowModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat list: a row has no children, so a valid parent gives 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ChatRowModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return row(index.row()).text;
}

}  // namespace corvala

#include "moc_chat_rows.cpp"
