/*
 * Drives an endless animation and copies its value into a provider on each change, while follow()
 * turns the unread count into starts and stops.
 */
#include "app/pages/home/unread_blink.h"

#include <QVariantAnimation>

#include "app/calls/main_screen.h"
#include "platform/state/scope.h"

namespace corvala {

UnreadBlink::UnreadBlink(platform::state::Scope& scope, QObject* parent)
    : QObject(parent), scope_(scope), animation_(new QVariantAnimation(this)) {
    // Up and down again in one loop, so that it runs back and forth.
    animation_->setKeyValueAt(0.0, 0.0);
    // With the peak at half of the 1500 ms loop, the value is 0.5 at 375 ms, 1 at 750 ms and 0.5
    // again at 1125 ms.
    animation_->setKeyValueAt(0.5, 1.0);
    animation_->setKeyValueAt(1.0, 0.0);
    animation_->setDuration(2 * halfPeriodMs);
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { scope_.set(unreadMessagesAnimationProvider, value.toDouble()); });
}

// A change from 3 to 5 while running does nothing, so the blink does not jump back to its
// beginning.
void UnreadBlink::follow(long long unreadCount) {
    if (unreadCount > 0 && !running_) start();
    if (unreadCount == 0 && running_) stop();
}

void UnreadBlink::start() {
    running_ = true;
    animation_->start();
}

void UnreadBlink::stop() {
    running_ = false;
    animation_->stop();
    animation_->setCurrentTime(0);
    // Published directly, so the marker ends at 0 whatever the last step left.
    scope_.set(unreadMessagesAnimationProvider, 0.0);
}

}  // namespace corvala
