#include "app/features/home/screens/unread_blink.h"

#include <QTimer>
#include <QVariantAnimation>

#include "app/features/chats/state/unread_animation.h"
#include "platform/state/scope.h"

namespace corvala {

UnreadBlink::UnreadBlink(platform::state::Scope& scope, QObject* parent)
    : QObject(parent), scope_(scope), animation_(new QVariantAnimation(this)), steps_(new QTimer(this)) {
    // Up and down again in one loop, so that it runs back and forth.
    animation_->setKeyValueAt(0.0, 0.0);
    animation_->setKeyValueAt(0.5, 1.0);
    animation_->setKeyValueAt(1.0, 0.0);
    animation_->setDuration(2 * halfPeriodMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scope_.set(unreadMessagesAnimationProvider, value.toDouble()); });
    steps_->setInterval(stepMs);
    // Whole loops are dropped before the time outgrows an int (after 17 days).
    constexpr qint64 wrapMs = 2 * halfPeriodMs * 1'000'000LL;
    connect(steps_, &QTimer::timeout, this,
            [this] { animation_->setCurrentTime(static_cast<int>(sinceStart_.elapsed() % wrapMs)); });
}

void UnreadBlink::follow(long long unreadCount) {
    if (unreadCount > 0 && !running_) start();
    if (unreadCount == 0 && running_) stop();
}

void UnreadBlink::start() {
    running_ = true;
    sinceStart_.start();
    steps_->start();
}

void UnreadBlink::stop() {
    running_ = false;
    steps_->stop();
    animation_->setCurrentTime(0);
    scope_.set(unreadMessagesAnimationProvider, 0.0);
}

}  // namespace corvala

#include "moc_unread_blink.cpp"
