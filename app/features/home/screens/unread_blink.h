#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;
class QVariantAnimation;

namespace platform::state {
class Scope;
}

namespace corvala {

// The blink of the unread-chat marker: an opacity from 0 to 1 in 750 ms and
// back, without end, published in unreadMessagesAnimationProvider on every
// step. It follows the unread count of the chats: it starts when the count
// rises above 0 and stops, back at 0, when the count falls to 0.
//
// The animation is stepped 25 times a second rather than at the animation
// framework's 60: the fade looks the same, and the blink, which may run for
// hours, costs the GUI thread well under half as much.
class UnreadBlink : public QObject {
    Q_OBJECT
public:
    static constexpr int halfPeriodMs = 750;
    static constexpr int stepMs = 40;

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
    QTimer* steps_;
    QElapsedTimer sinceStart_;
    bool running_ = false;
};

}  // namespace corvala
