/*
 * Draws two decorations of a contact tile, both fed by watches on the app's state. The state icon
 * turns a contact's presence into a colour and a status picture: the watch passes them to present,
 * which stores them and may start a fade, and paintEvent draws from what was stored. The message
 * badge follows the contact's unread count and is rebuilt when that number changes.
 */
#include "app/pages/contacts/contact_decorations.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

#include "app/components/message.h"
#include "app/icons/icon_storage.h"
#include "app/state/chats/chats_notifier.h"
#include "app/state/contacts/contact_presence.h"
#include "app/styles/animation.h"
#include "app/styles/design.h"
#include "app/utils/presence_look.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// The widget is 36 by 36: the 32 px circle plus the 4 px overhang above it and to its right.
constexpr int circle = 32;
constexpr int statusHeight = 16;
// The status picture overhangs the circle's top right by this much.
constexpr int overhang = 4;

}  // namespace

// The animation runs from 0 to 1 and its value serves as the opacity of the status picture. The
// watch holds its own copy of the contact, so the caller's reference need not outlive the
// constructor.
ContactStateIcon::ContactStateIcon(platform::state::Scope& scope, const Contact& contact, QWidget* parent)
    : QWidget(parent), isOperator_(contact.isOperator), fade_(new QVariantAnimation(this)) {
    setFixedSize(sizeHint());
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    platform::state::watch(this, scope, [this, contact](platform::state::Ref& ref) {
        const auto decor = utils::userStateDecor(ref.watch(contactPresenceProvider(contact)));
        // A state without a picture becomes an empty string, which present and paintEvent take as
        // "no picture".
        present(decor.color, decor.icon.value_or(QString()));
    });
}

// The colour changes at once; the picture alone fades. From "a" to empty, "a" stays in fadingIcon_
// and fades from 1 to 0; from "a" to "b", "a" goes at once and "b" fades in.
void ContactStateIcon::present(const QColor& colour, const QString& statusIcon) {
    colour_ = colour;
    if (statusIcon != statusIcon_) {
        // Fades the new picture in, or the old one out.
        fadingIcon_ = statusIcon.isEmpty() ? statusIcon_ : statusIcon;
        statusIcon_ = statusIcon;
        // Stopping first makes start begin at the proper end of the range: 0 when running forward,
        // 1 when running backward.
        fade_->stop();
        fade_->setDirection(statusIcon.isEmpty() ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
        fade_->setDuration(styles::animationMs(200));
        // With a zero duration nothing starts, and paintEvent draws statusIcon_ at full opacity.
        if (fade_->duration() > 0) fade_->start();
    }
    update();
}

QSize ContactStateIcon::sizeHint() const { return {circle + overhang, circle + overhang}; }

void ContactStateIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0, overhang, circle, circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(disc);
    const auto& images = icons::IconStorage::x16();
    // The headset turns white on the dark colours of an operator's states, where black would vanish.
    const auto person = isOperator_ ? images.operator_headphones() : images.main_menu_user();
    // As the circle shows over the white tile, a faded colour included.
    const float alpha = colour_.alphaF();
    // Lightness of the colour blended over white. Black at alpha 0.4 gives 0.4 * 0 + 0.6 = 0.6,
    // not dark; opaque black gives 0, dark.
    const bool darkCircle = alpha * colour_.lightnessF() + (1 - alpha) < 0.5f;
    const QColor ink = isOperator_ && darkCircle ? QColor(Qt::white) : styles::DesignStorage::colors().nearBlack();
    const QPixmap inner = person.pixmap({.color = ink, .height = 16}, devicePixelRatioF());
    // The pixmap holds physical pixels, so centring needs its size in the painter's logical units.
    const QSizeF innerSize = inner.deviceIndependentSize();
    painter.drawPixmap(disc.center() - QPointF(innerSize.width() / 2, innerSize.height() / 2), inner);

    const bool fading = fade_->state() == QAbstractAnimation::Running;
    const QString& shown = fading ? fadingIcon_ : statusIcon_;
    if (shown.isEmpty()) return;
    const QPixmap status = icons::SvgGenImage(shown).pixmap({.height = statusHeight}, devicePixelRatioF());
    const QSizeF statusSize = status.deviceIndependentSize();
    // Set after the circle and the person are drawn, so that the fade touches the status picture
    // alone.
    painter.setOpacity(fading ? fade_->currentValue().toReal() : 1.0);
    painter.drawPixmap(QPointF(width() - statusSize.width(), 0), status);
}

NewContactMessage::NewContactMessage(platform::state::Scope& scope, const Contact& contact,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    platform::state::watch(this, scope, [this, &scope, contact, onTap, row](platform::state::Ref& ref) {
        const int count = ref.watch(contactUnreadMessagesProvider(contact));
        // An unchanged count keeps the badge that is there.
        if (count == count_) return;
        count_ = count;
        while (auto* item = row->takeAt(0)) {
            // Deleted later, not here, so that a badge whose own tap changed the count can still
            // finish handling that event.
            item->widget()->deleteLater();
            delete item;
        }
        if (count > 0) row->addWidget(new components::MessagesDisplay(scope, count, onTap));
    });
}

}  // namespace corvala
