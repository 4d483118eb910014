#include "app/features/contacts/screens/message.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

#include "app/features/chats/state/unread_animation.h"
#include "app/ui/components/badges.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

constexpr int boxHeight = 20;
constexpr int sideRoom = 8;
// The touch area fills the box's height; the picture keeps its 16 px, which
// scaled down with its 8 px of padding (to 10 px) was too small to make out
// under the badge.
constexpr int pictureSize = 16;

class MessageTouchArea : public QAbstractButton {
public:
    MessageTouchArea() {
        setFixedSize(boxHeight, boxHeight);
        setFocusPolicy(Qt::NoFocus);
    }

    void setPictureOpacity(qreal opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown()) {
            painter.setPen(Qt::NoPen);
            QColor pressed = styles::DesignStorage::colors().white();
            pressed.setAlpha(128);
            painter.setBrush(pressed);
            painter.drawEllipse(QRectF(rect()));
        }
        painter.setOpacity(opacity_);
        const QPixmap picture = icons::IconStorage::x16().message().pixmap(
            {.color = styles::DesignStorage::colors().red(), .height = pictureSize}, devicePixelRatioF());
        const QSizeF drawn = picture.deviceIndependentSize();
        painter.drawPixmap(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), picture);
    }

    bool hitButton(const QPoint& position) const override {
        const QPointF offset = QPointF(position) - QRectF(rect()).center();
        return QPointF::dotProduct(offset, offset) <= width() * width() / 4.0;
    }

private:
    qreal opacity_ = 1.0;
};

}  // namespace

MessagesDisplay::MessagesDisplay(platform::state::Scope& scope, int count, std::function<void()> onTap,
                                 MessageDisplayType, QWidget* parent)
    : QWidget(parent) {
    if (!onTap) setAttribute(Qt::WA_TransparentForMouseEvents);
    if (count == 0) {
        setFixedSize(0, 0);
        hide();
        return;
    }
    auto* area = new MessageTouchArea;
    if (onTap) {
        connect(area, &QAbstractButton::clicked, this,
                [onTap = std::move(onTap)] { platform::guarded(onTap, "MessagesDisplay"); });
    }
    badge_ = new components::NotificationBadge(true, QString::number(count), area, {.top = 0, .end = -10},
                                   styles::DesignStorage::colors().red(), 3);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sideRoom, 0, sideRoom, 0);
    row->addWidget(badge_);
    setFixedHeight(boxHeight);
    platform::state::watch(this, scope, [area](platform::state::Ref& ref) {
        area->setPictureOpacity(ref.watch(unreadMessagesAnimationProvider).value_or(1.0));
    });
}

}  // namespace corvala

#include "moc_message.cpp"
