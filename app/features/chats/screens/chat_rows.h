#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/chat/chat_records.h"

namespace corvala {

// One line of the chat view, oldest at the top: a date header, the unread
// header or a message.
struct ChatRow {
    enum class Kind { date, unread, message };
    Kind kind = Kind::message;
    QString text;  // the header's text, or the message's
    // Message rows only.
    std::string messageId{};
    std::int64_t createdAt = 0;
    bool own = false;
    // The first of a group from the other party: carries the name and avatar.
    QString authorName{};
    bool emojiOnly = false;
};

// The rows of a shown list (newest first): a date header above the oldest
// message and between neighbours 15 minutes or more apart or on different
// days, groups of one author at most a minute apart, and the unread header
// after the last-read message.
std::vector<ChatRow> chatRows(const std::vector<ChatMessage>& shown, const std::string& myId,
                              const std::optional<std::string>& lastReadId);

class ChatRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<ChatRow> rows);
    const ChatRow& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ChatRow> rows_;
};

}  // namespace corvala
