#include "app/features/contacts/screens/menu_region.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <utility>

#include "platform/core/guarded.h"

namespace corvala {

MenuRegion::MenuRegion(std::function<void(QPoint)> onMenu, std::function<void()> onClick, QWidget* parent)
    : QWidget(parent), onMenu_(std::move(onMenu)), onClick_(std::move(onClick)) {}

void MenuRegion::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (onMenu_) platform::guarded([&] { onMenu_(event->globalPos()); }, "contact menu");
}

void MenuRegion::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void MenuRegion::mouseReleaseEvent(QMouseEvent* event) {
    const bool clicked = std::exchange(pressed_, false) && event->button() == Qt::LeftButton &&
                         rect().contains(event->position().toPoint());
    event->accept();
    if (clicked && onClick_) platform::guarded(onClick_, "contact tile");
}

}  // namespace corvala

#include "moc_menu_region.cpp"
