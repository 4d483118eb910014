#pragma once

#include <QObject>

class QVariantAnimation;

namespace platform::state {
class Scope;
}

namespace corvala {

// The blink of the unread-chat marker: an opacity from 0 to 1 in 750 ms and
// back, without end, published in unreadMessagesAnimationProvider on every
// step. It follows the unread count of the chats: it starts when the count
// rises above 0 and stops, back at 0, when the count falls to 0.
class UnreadBlink : public QObject {
    Q_OBJECT
public:
    static constexpr int halfPeriodMs = 750;

    UnreadBlink(platform::state::Scope& scope, QObject* parent);

    bool running() const { return running_; }
    const QVariantAnimation& animation() const { return *animation_; }
    // Follows a new unread count: starts, stops or leaves the blink.
    void follow(long long unreadCount);

private:
    void start();
    void stop();

    platform::state::Scope& scope_;
    QVariantAnimation* animation_;
    bool running_ = false;
};

}  // namespace corvala
