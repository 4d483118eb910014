#include "app/features/contacts/screens/contact_decorations.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmapCache>
#include <QVariantAnimation>
#include <utility>

#include "app/core/utils/presence_look.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/message.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/status.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

constexpr int circle = 32;
constexpr int statusHeight = 16;
// The status picture overhangs the circle's top right by this much.
constexpr int overhang = 4;

// The presence circle, drawn once per colour: antialiased filling is the
// dearest part of painting a screenful of contacts.
QPixmap presenceDisc(const QColor& colour, qreal devicePixelRatio) {
    const QString key = QStringLiteral("contact-disc:%1:%2").arg(colour.rgba()).arg(devicePixelRatio);
    QPixmap disc;
    if (QPixmapCache::find(key, &disc)) return disc;
    disc = QPixmap(QSize(circle, circle) * devicePixelRatio);
    disc.setDevicePixelRatio(devicePixelRatio);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0, 0, circle, circle));
    painter.end();
    QPixmapCache::insert(key, disc);
    return disc;
}

}  // namespace

ContactStateIcon::ContactStateIcon(platform::state::Scope& scope, const Contact& contact, QWidget* parent)
    : QWidget(parent), scope_(scope), fade_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("presence"));
    setFixedSize(sizeHint());
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    follow(contact);
}

void ContactStateIcon::follow(const Contact& contact) {
    isOperator_ = contact.isOperator;
    fresh_ = true;
    watching_ = scope_.watch([this, contact](platform::state::Ref& ref) {
        const nimbo::UserState state = ref.watch(contactPresenceProvider(contact));
        const auto decor = components::userStateDecor(state);
        present(decor.color, decor.icon.value_or(QString()));
        // The colour's meaning in words, for screen readers.
        setAccessibleName(utils::userStateToString(ref.watch(textsProvider), state));
    });
}

void ContactStateIcon::present(const QColor& colour, const QString& statusIcon) {
    colour_ = colour;
    if (std::exchange(fresh_, false)) {
        fade_->stop();
        statusIcon_ = statusIcon;
    } else if (statusIcon != statusIcon_) {
        // Fades the new picture in, or the old one out.
        fadingIcon_ = statusIcon.isEmpty() ? statusIcon_ : statusIcon;
        statusIcon_ = statusIcon;
        fade_->stop();
        fade_->setDirection(statusIcon.isEmpty() ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
        fade_->setDuration(styles::animationMs(200));
        if (fade_->duration() > 0) fade_->start();
    }
    update();
}

QSize ContactStateIcon::sizeHint() const { return {circle + overhang, circle + overhang}; }

void ContactStateIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF disc(0, overhang, circle, circle);
    painter.drawPixmap(disc.topLeft(), presenceDisc(colour_, devicePixelRatioF()));
    const auto& images = icons::IconStorage::x16();
    // The headset turns white on the dark colours of an operator's states, where black would vanish.
    const auto person = isOperator_ ? images.operator_headphones() : images.main_menu_user();
    // As the circle shows over the white tile, a faded colour included.
    const float alpha = colour_.alphaF();
    const bool darkCircle = alpha * colour_.lightnessF() + (1 - alpha) < 0.5f;
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    const QColor ink = isOperator_ && darkCircle ? colours.white() : colours.nearBlack();
    const QPixmap inner = person.pixmap({.color = ink, .height = 16}, devicePixelRatioF());
    const QSizeF innerSize = inner.deviceIndependentSize();
    painter.drawPixmap(disc.center() - QPointF(innerSize.width() / 2, innerSize.height() / 2), inner);

    const bool fading = fade_->state() == QAbstractAnimation::Running;
    const QString& shown = fading ? fadingIcon_ : statusIcon_;
    if (shown.isEmpty()) return;
    const QPixmap status = icons::SvgGenImage(shown).pixmap({.height = statusHeight}, devicePixelRatioF());
    const QSizeF statusSize = status.deviceIndependentSize();
    painter.setOpacity(fading ? fade_->currentValue().toReal() : 1.0);
    painter.drawPixmap(QPointF(width() - statusSize.width(), 0), status);
}

NewContactMessage::NewContactMessage(platform::state::Scope& scope, const Contact& contact,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), scope_(scope), onTap_(std::move(onTap)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    follow(contact);
}

void NewContactMessage::follow(const Contact& contact) {
    watching_ = scope_.watch([this, contact](platform::state::Ref& ref) {
        const int count = ref.watch(contactUnreadMessagesProvider(contact));
        if (count == count_) return;
        count_ = count;
        while (auto* item = layout()->takeAt(0)) {
            item->widget()->deleteLater();
            delete item;
        }
        if (count > 0) layout()->addWidget(new MessagesDisplay(scope_, count, onTap_));
    });
}

TurningArrow::TurningArrow(bool open, QWidget* parent) : QWidget(parent), open_(open) { setFixedSize(16, 16); }

void TurningArrow::setOpen(bool open) {
    open_ = open;
    update();
}

void TurningArrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(width() / 2.0, height() / 2.0);
    if (open_) painter.rotate(90);
    const QPixmap arrow = icons::IconStorage::x16().tick_right().pixmap({.height = 16}, devicePixelRatioF());
    const QSizeF size = arrow.deviceIndependentSize();
    painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), arrow);
}

}  // namespace corvala

#include "moc_contact_decorations.cpp"
