/*
 * Stacks a title over an optional body and shows or hides the body on a left-button release over
 * the title, which it observes through an event filter. Folding only hides the body and deletes
 * nothing.
 */
#include "app/features/calls/screens/expansion_tile.h"

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace corvala {

ExpansionTile::ExpansionTile(QWidget* title, QWidget* body, bool expanded, QWidget* parent)
    : QWidget(parent), expanded_(expanded), title_(title), body_(body) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title_);
    title_->installEventFilter(this);
    if (body_) {
        column->addWidget(body_);
        body_->setVisible(expanded_);
    }
}

void ExpansionTile::setExpanded(bool expanded) {
    // The state changes even without a body, so isExpanded() still follows the clicks.
    expanded_ = expanded;
    if (body_) body_->setVisible(expanded_);
}

bool ExpansionTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == title_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setExpanded(!expanded_);
    }
    // The release is passed on after the toggle, so the title still receives it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace corvala

#include "moc_expansion_tile.cpp"
