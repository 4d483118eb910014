#include "app/features/contacts/screens/subscription_box.h"

#include <QPainter>
#include <QPainterPath>

#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/session/account/domain.h"
#include "app/ui/styles/design.h"
#include "platform/state/bind.h"

namespace corvala {

namespace {

constexpr int boxSide = 18;

}  // namespace

SubscriptionBox::SubscriptionBox(platform::state::Scope& scope, const Contact& contact, QWidget* parent)
    : QAbstractButton(parent), scope_(scope), contact_(contact) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const SipNotificationType kind = ref.watch(notificationTabProvider);
        const BuddySet& subscribed = ref.watch(buddyStorageProvider(kind));
        const std::string& domain = ref.watch(domainProvider).domainName;
        const bool checked = BuddyStorageNotifier::holds(subscribed, contact_, domain);
        setChecked(checked);
        setEnabled(checked || domainSubscriptionCount(subscribed, domain) < subscriptionLimit(kind));
    });
}

QSize SubscriptionBox::sizeHint() const { return {boxSide + 12, boxSide + 12}; }

// The state decides the mark; a click only asks for the change.
void SubscriptionBox::nextCheckState() {
    scope_.notifier(buddyStorageProvider(scope_.read(notificationTabProvider)))->changeContactSubState(contact_);
}

void SubscriptionBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF box((width() - boxSide) / 2.0 + 0.5, (height() - boxSide) / 2.0 + 0.5, boxSide - 1, boxSide - 1);
    painter.setPen(QPen(styles::DesignStorage::colors().black(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, 4, 4);
    if (!isChecked()) return;
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    painter.setPen(QPen(styles::DesignStorage::colors().nearBlack(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

}  // namespace corvala

#include "moc_subscription_box.cpp"
