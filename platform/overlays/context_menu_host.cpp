/*
 * Wraps one content widget and owns the menu opened over it, closing the previous one before
 * another appears.
 */
#include "platform/overlays/context_menu_host.h"

#include <QMenu>
#include <QVBoxLayout>

namespace platform::overlays {

ContextMenuHost::ContextMenuHost(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
}

ContextMenuHost* ContextMenuHost::of(const QWidget* widget) {
    // The search starts at the parent, so a host passed in does not find itself.
    for (QWidget* ancestor = widget ? widget->parentWidget() : nullptr; ancestor;
         ancestor = ancestor->parentWidget()) {
        if (auto* host = qobject_cast<ContextMenuHost*>(ancestor)) return host;
    }
    return nullptr;
}

void ContextMenuHost::popup(QMenu* menu, QPoint globalPos) {
    closeOpen();
    // A menu given a parent keeps its own window flags only when told them.
    menu->setParent(this, menu->windowFlags());
    // Deferred deletion lets the menu finish hiding and deliver the chosen action first.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    open_ = menu;
    menu->popup(globalPos);
}

void ContextMenuHost::closeOpen() {
    if (open_) open_->close();
    // The closed menu may still await deletion, so the pointer would not yet be null by itself.
    open_.clear();
}

}  // namespace platform::overlays

#include "moc_context_menu_host.cpp"
