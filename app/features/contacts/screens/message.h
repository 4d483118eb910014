#pragma once

#include <QWidget>
#include <functional>

namespace platform::state {
class Scope;
}

namespace components {
class NotificationBadge;
}  // namespace components

namespace corvala {

enum class MessageDisplayType { unread };

// The unread-chats marker: nothing (zero size, hidden) for a count of 0;
// otherwise a box 20 px high with 8 px of room on either side holding the
// red message picture in a round touch area, fading as the unread blink
// (unreadMessagesAnimationProvider) runs and fully shown while none is
// published, with a red badge of the count at its top right. A tap runs the
// action; without one every mouse event passes through to what lies below.
// The kind does not change the look.
class MessagesDisplay : public QWidget {
    Q_OBJECT
public:
    MessagesDisplay(platform::state::Scope& scope, int count, std::function<void()> onTap,
                    MessageDisplayType kind = MessageDisplayType::unread, QWidget* parent = nullptr);

    components::NotificationBadge* badge() const { return badge_; }

private:
    components::NotificationBadge* badge_ = nullptr;
};

}  // namespace corvala
