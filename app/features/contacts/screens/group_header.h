#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <cstdint>
#include <optional>
#include <string>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "app/features/chats/state/chats_notifier.h"
#include "platform/state/scope.h"

namespace corvala {

class TurningArrow;

}  // namespace corvala

namespace components {
class SafeTileQueryString;
}  // namespace components

namespace corvala {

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
    // Shows another group that looks the same but for the query (its id,
    // name, members, PIN, domain and users): a reload or the next search
    // result costs no new widgets. False, and nothing changed, otherwise.
    bool rebind(const ContactGroup& group, const QString& query, bool open, std::function<void()> onClick);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // What the header shows of its group, the query apart.
    struct Look {
        std::int64_t id;
        ContactType contactType;
        std::string displayName;
        std::int64_t childNum;
        std::string domainName;
        std::optional<std::int64_t> groupPin;
        GroupUserIds users;
        bool operator==(const Look&) const = default;
    };
    static Look lookOf(const ContactGroup& group);

    platform::state::Scope& scope_;
    Look look_;
    components::SafeTileQueryString* name_ = nullptr;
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
