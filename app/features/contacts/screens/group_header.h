#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "platform/state/scope.h"

namespace corvala {

class TurningArrow;

// The header of a group in the contact lists: the group icon and name (the
// query highlighted) and, outside selectable mode, the number of members,
// the unread chats of its users, the group PIN that dials the group, and
// the turning chevron; a right click opens the group's menu. A click on the
// header runs onClick. A group without a PIN shows no dial text and opens
// no menu (a transfer target needs a number).
class GroupHeader : public QWidget {
    Q_OBJECT
public:
    GroupHeader(platform::state::Scope& scope, const ContactGroup& group, const QString& query, bool selectable,
                bool open, std::function<void()> onClick, QWidget* parent = nullptr);

    void setOpen(bool open);
    bool isOpen() const { return open_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    platform::state::Scope& scope_;
    // What the group's menu calls; none without a PIN or while selectable.
    std::optional<CallDetails> menuCall_;
    bool selectable_;
    bool open_;
    std::function<void()> onClick_;
    TurningArrow* chevron_ = nullptr;
};

// The group's unread badge: the unread chats of its users, nothing at 0.
class NewGroupMessage : public QWidget {
    Q_OBJECT
public:
    NewGroupMessage(platform::state::Scope& scope, const ContactGroup& group, QWidget* parent = nullptr);
};

}  // namespace corvala
