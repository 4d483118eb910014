/*
 * Provides a clickable text or picture that runs a callback or dials. TextOrIconWithAction holds
 * the action and handles pointer, tooltip and width, while its child TexOrActionBody does the
 * drawing and is recoloured as the pointer enters and leaves. A left press followed by a release
 * inside the widget leads to tap(). setAction() swaps the action in place and passes the new look
 * to the same child.
 */
#include "app/features/calls/screens/text_or_icon_action.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <cmath>
#include <stdexcept>

#include "app/features/calls/state/dialling.h"
#include "app/ui/components/safe_string_with_query.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

constexpr int tooltipGap = 10;

components::QueryTextStyle textStyle(qreal size, QFont::Weight weight, const QColor& colour) {
    return {.fontSize = qRound(size), .unselectedTextColor = colour, .fontWeight = weight};
}

}  // namespace

TexOrActionBody::TexOrActionBody(const TextOrIconAction& look, const QColor& colour, QWidget* parent)
    : QWidget(parent), icon_(look.icon), iconHeight_(qRound(look.size)), size_(look.size), weight_(look.weight),
      colour_(colour) {
    // The text child is made only here, so the constructor settles whether this body shows text or
    // an icon; where both are given, the text wins.
    if (look.text) {
        text_ = new components::SafeTileQueryString(look.query, *look.text, textStyle(size_, weight_, colour_), this);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(text_);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TexOrActionBody::setColour(const QColor& colour) {
    colour_ = colour;
    if (text_) text_->setStyle(textStyle(size_, weight_, colour_));
    update();
}

void TexOrActionBody::setLook(const TextOrIconAction& look) {
    icon_ = look.icon;
    if (text_) {
        // A look without text empties the existing text child rather than removing it.
        text_->setText(look.text.value_or(QString()));
        text_->setQuery(look.query);
    }
    if (look.normalColor != colour_) setColour(look.normalColor);
    updateGeometry();
}

QSize TexOrActionBody::sizeHint() const {
    if (text_) return text_->sizeHint();
    return icon_ ? icon_->size({.height = iconHeight_}) : QSize(0, 0);
}

void TexOrActionBody::paintEvent(QPaintEvent*) {
    // The text child paints itself, so only the icon is drawn here.
    if (text_ || !icon_) return;
    const QPixmap picture = icon_->pixmap({.color = colour_, .height = iconHeight_}, devicePixelRatioF());
    // The pixmap is in device pixels and must be measured in logical ones to be centred: 32 px
    // high at ratio 2 counts as 16, which in a body 20 high puts it at y = 2.
    const QSizeF drawn = picture.deviceIndependentSize();
    QPainter(this).drawPixmap(QPointF(0, (height() - drawn.height()) / 2), picture);
}

TextOrIconWithAction::TextOrIconWithAction(platform::state::Scope& scope, TextOrIconAction action, QWidget* parent)
    : QWidget(parent), scope_(scope), action_(std::move(action)) {
    if (!action_.text && !action_.icon) throw std::invalid_argument("Either text or icon must not be null");
    body_ = new TexOrActionBody(action_, action_.normalColor, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    limitWidth();
}

void TextOrIconWithAction::setAction(TextOrIconAction action) {
    action_ = std::move(action);
    // Forgets a press begun on the old action, so that its release does not trigger the new one.
    pressed_ = false;
    body_->setLook(action_);
    limitWidth();
}

void TextOrIconWithAction::limitWidth() {
    // An infinite width means no limit and must not be cast to int, which is undefined for it;
    // QWIDGETSIZE_MAX is Qt's own value for unlimited. A finite width loses its fraction: 120.7
    // becomes 120.
    setMaximumWidth(std::isfinite(action_.maxWidth) ? static_cast<int>(action_.maxWidth) : QWIDGETSIZE_MAX);
}

bool TextOrIconWithAction::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        if (action_.tooltip) showTooltip();
        // Reported as handled even without a tooltip, so Qt does not go on to show one of a parent
        // widget.
        return true;
    }
    return QWidget::event(event);
}

// Qt puts a tooltip below the point it is given (by 16 px, 2 px to the
// right), so the point is raised by that, the tip's height and the gap.
void TextOrIconWithAction::showTooltip() {
    const QString tip = styles::plainTextTooltip(*action_.tooltip);
    const QFontMetrics metrics(QToolTip::font());
    const int frame = style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this);
    // The tip is not laid out yet, so its height is estimated from the font and the style's frame.
    // A text 15 high with a frame of 1 gives 15 + 2 * 2 = 19, and the point is then raised by 16 +
    // 19 + 10 = 45.
    const int tipHeight = metrics.boundingRect(*action_.tooltip).height() + 2 * (frame + 1);
    const QPoint above = mapToGlobal(QPoint(0, 0)) - QPoint(2, 16 + tipHeight + tooltipGap);
    QToolTip::showText(above, tip, this);
}

void TextOrIconWithAction::enterEvent(QEnterEvent* event) {
    body_->setColour(action_.hoverColor);
    QWidget::enterEvent(event);
}

void TextOrIconWithAction::leaveEvent(QEvent* event) {
    body_->setColour(action_.normalColor);
    QWidget::leaveEvent(event);
}

void TextOrIconWithAction::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    // Accepting the press keeps it from the parent widgets, so a click here does not also count as
    // a click on what surrounds it.
    event->accept();
}

void TextOrIconWithAction::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside cancels the tap, and so does another button pressed in between, because
    // every press sets pressed_ afresh.
    const bool tapped = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // Runs last, when pressed_ is cleared and the event accepted, so this method touches no member
    // after the action has run.
    if (tapped) platform::guarded([this] { tap(); }, "TextOrIconWithAction");
}

void TextOrIconWithAction::tap() {
    // A callback replaces dialling altogether; the details are used only when none is set, and
    // their number is then dialled as one from outside.
    if (action_.onTap) {
        action_.onTap();
        return;
    }
    dialDetails(scope_, action_.details, utils::DialOrigin::outside);
}

}  // namespace corvala

#include "moc_text_or_icon_action.cpp"
