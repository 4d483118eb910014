#include "app/ui/components/badges.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"

namespace components {

class NotificationBadge::Bubble : public QWidget {
public:
    Bubble(const QString& text, const QColor& colour, int padding, QWidget* parent)
        : QWidget(parent), text_(text), colour_(colour), padding_(padding) {
        font_ = styles::DesignStorage::textStyles().medium12();
        font_.setPixelSize(8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(sizeHint());
    }

    void setText(const QString& text) {
        text_ = text;
        resize(sizeHint());
        update();
    }

    const QString& text() const { return text_; }

    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

    const QColor& colour() const { return colour_; }

    // A circle for one character, a pill for more.
    QSize sizeHint() const override {
        const QFontMetrics metrics(font_);
        const int height = metrics.height() + 2 * padding_;
        return {std::max(height, metrics.horizontalAdvance(text_) + 2 * padding_), height};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        painter.setFont(font_);
        painter.setPen(styles::DesignStorage::colors().white());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
    QColor colour_;
    int padding_;
    QFont font_;
};

NotificationBadge::NotificationBadge(bool visible, const QString& text, QWidget* child, BadgePosition position,
                                     const QColor& colour, int padding, QWidget* parent)
    : QWidget(parent), child_(child), bubble_(new Bubble(text, colour, padding, this)), position_(position),
      visible_(visible), slide_(new QPropertyAnimation(bubble_, "pos", this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(child_);
    makeRoom();
    bubble_->setVisible(visible_);
    bubble_->raise();
    child_->installEventFilter(this);
    connect(slide_, &QAbstractAnimation::finished, this, [this] { bubble_->setVisible(visible_); });
}

void NotificationBadge::setBadgeVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    slide();
}

void NotificationBadge::setText(const QString& text) {
    bubble_->setText(text);
    makeRoom();
    place();
}

// Room for the part of the badge outside the child, kept whether the badge
// shows or not, so that showing it moves nothing: above and to the right by
// the position, and to the left where a long text makes the badge wider
// than the child and its overhang. As much room below as above keeps the
// child in the middle of the wrapper, level with its neighbours in a row.
void NotificationBadge::makeRoom() {
    const int wider = bubble_->width() + position_.end - child_->sizeHint().width();
    const int above = std::max(0, -position_.top);
    layout()->setContentsMargins(std::max(0, wider), above, std::max(0, -position_.end), above);
}

QString NotificationBadge::text() const { return bubble_->text(); }

void NotificationBadge::setColour(const QColor& colour) { bubble_->setColour(colour); }

QColor NotificationBadge::colour() const { return bubble_->colour(); }

bool NotificationBadge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == child_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) place();
    return QWidget::eventFilter(watched, event);
}

// Ends a slide at once: the child moved or the badge changed size.
void NotificationBadge::place() {
    slide_->stop();
    bubble_->setVisible(visible_);
    bubble_->move(visible_ ? restingPlace() : hiddenPlace());
}

QPoint NotificationBadge::restingPlace() const {
    const QRect child = child_->geometry();
    return {child.right() + 1 - position_.end - bubble_->width(), child.top() + position_.top};
}

// Above the wrapper's top edge, from where it slides down into place.
QPoint NotificationBadge::hiddenPlace() const { return {restingPlace().x(), -bubble_->height()}; }

void NotificationBadge::slide() {
    slide_->stop();
    if (visible_ && !bubble_->isVisible()) bubble_->move(hiddenPlace());
    bubble_->setVisible(true);
    slide_->setDuration(styles::animationMs(200));
    slide_->setStartValue(bubble_->pos());
    slide_->setEndValue(visible_ ? restingPlace() : hiddenPlace());
    slide_->start();
}

void refitTabHeader(QTabBar& bar, int tab, QTabBar::ButtonPosition side, QWidget& changed) {
    for (QWidget* up = &changed; up && up != &bar; up = up->parentWidget()) up->updateGeometry();
    QWidget* header = bar.tabButton(tab, side);
    if (!header) return;
    header->resize(header->sizeHint());
    bar.setTabButton(tab, side, header);
    // Setting a tab's header hides the one it had: here the same widget.
    header->show();
}

}  // namespace components

#include "moc_badges.cpp"
