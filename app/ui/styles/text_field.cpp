/*
 * Moves a label, which no layout manages, between two computed places. Focus changes, caught by an
 * event filter, and text changes both lead to moveLabel(), which slides towards labelPlace(). A
 * resize puts the label there at once. The place is worked out from the field's state each time
 * and not stored.
 */
#include "app/ui/styles/text_field.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"

namespace styles {

TextField::TextField(const QString& label, QWidget* parent)
    : QWidget(parent), label_(styles::plainLabel(label, this)), edit_(new QLineEdit(this)),
      slide_(new QPropertyAnimation(label_, "pos", this)) {
    label_->setFont(DesignStorage::textStyles().medium14());
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, DesignStorage::colors().grey());
    label_->setPalette(palette);
    // Clicks on the resting label reach the field under it.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* layout = new QVBoxLayout(this);
    // Leaves a strip above the field for the floating label. Its height is measured here, so the
    // font must be set before.
    layout->setContentsMargins(0, label_->sizeHint().height(), 0, 0);
    layout->addWidget(edit_);
    // The field would otherwise cover the resting label.
    label_->raise();

    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textChanged, this, &TextField::moveLabel);
}

void TextField::setLabel(const QString& label) {
    label_->setText(label);
    // No layout sizes the label, so a new text needs this to show whole.
    label_->adjustSize();
}

bool TextField::labelFloats() const { return edit_->hasFocus() || !edit_->text().isEmpty(); }

bool TextField::eventFilter(QObject* watched, QEvent* event) {
    // hasFocus() already gives the new state when these events arrive. The event is only observed
    // and still reaches the field.
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) moveLabel();
    return QWidget::eventFilter(watched, event);
}

void TextField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A running slide would end at a place computed for the old geometry.
    slide_->stop();
    label_->adjustSize();
    label_->move(labelPlace());
}

QPoint TextField::labelPlace() const {
    if (labelFloats()) return {0, 0};
    // Resting, it starts where typed text would, inside any padding or outline.
    QStyleOptionFrame option;
    option.initFrom(edit_);
    option.rect = edit_->rect();
    const int textLeft = edit_->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit_).left() +
                         edit_->textMargins().left();
    // With the field at y 20, 32 high, and a label 18 high, the label rests at 20 + 14 / 2 = 27.
    return {edit_->x() + textLeft, edit_->y() + (edit_->height() - label_->height()) / 2};
}

void TextField::moveLabel() {
    // Each typed character lands here; without this check it would restart the slide towards the
    // same place.
    if (slide_->state() == QAbstractAnimation::Running && slide_->endValue().toPoint() == labelPlace()) return;
    slide_->stop();
    slide_->setDuration(animationMs(150));
    // Starting from the present position lets an interrupted slide turn back without a jump.
    slide_->setStartValue(label_->pos());
    slide_->setEndValue(labelPlace());
    slide_->start();
}

}  // namespace styles

#include "moc_text_field.cpp"
