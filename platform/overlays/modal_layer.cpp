/*
 * Closes off the rest of the window by accepting input and steering the focus. Showing the layer
 * notes the window's focus widget in focusBefore_ and moves the focus inside; hiding hands it back
 * and clears the note. Shortcut overrides, keys and mouse presses are accepted here, which stops
 * them from travelling on to the parent widgets.
 */
#include "platform/overlays/modal_layer.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <vector>

namespace platform::overlays {

ModalLayer::ModalLayer(QWidget& cover) : QWidget(&cover) {
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(cover.rect());
}

bool ModalLayer::event(QEvent* event) {
    // Accepting the override turns a would-be shortcut into a key press
    // here, so no shortcut of the window fires under the layer.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        if (parentWidget()) setGeometry(parentWidget()->rect());
    }
    return QWidget::event(event);
}

void ModalLayer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) escape();
    event->accept();
}

void ModalLayer::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ModalLayer::showEvent(QShowEvent* event) {
    QWidget* current = window()->focusWidget();
    // Focus already inside the layer is not noted, since handing it back on hide would aim at a
    // widget that disappears with the layer.
    if (!isAncestorOf(current) && current != this) focusBefore_ = current;
    QWidget* receiver = firstFocus();
    (receiver ? receiver : this)->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void ModalLayer::hideEvent(QHideEvent* event) {
    QWidget* current = window()->focusWidget();
    const bool focusInside = current == this || isAncestorOf(current);
    // Focus that has meanwhile moved out of the layer stays where it is, and a noted widget that
    // was destroyed reads as null.
    if (focusInside && focusBefore_) focusBefore_->setFocus(Qt::OtherFocusReason);
    focusBefore_.clear();
    QWidget::hideEvent(event);
}

// Tab moves among the layer's own controls, round and round.
bool ModalLayer::focusNextPrevChild(bool next) {
    std::vector<QWidget*> chain;
    for (QWidget* widget = nextInFocusChain(); widget != this; widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(widget);
        }
    }
    // True tells Qt the key was handled, so Tab cannot carry the focus out even when there is
    // nothing to focus.
    if (chain.empty()) return true;
    QWidget* current = focusWidget();
    auto at = std::find(chain.begin(), chain.end(), current);
    std::size_t index = 0;
    if (at != chain.end()) {
        const auto position = static_cast<std::size_t>(at - chain.begin());
        // With three controls, Tab on the last gives (2 + 1) % 3 = 0 and Shift+Tab on the first
        // gives (0 + 3 - 1) % 3 = 2; adding the size first keeps the unsigned value from wrapping
        // below zero.
        index = next ? (position + 1) % chain.size() : (position + chain.size() - 1) % chain.size();
    } else if (!next) {
        index = chain.size() - 1;
    }
    chain[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace platform::overlays

#include "moc_modal_layer.cpp"
