#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "platform/overlays/context_menu_host.h"

namespace test_support {

// Right-clicks `widget` at `at` (its centre by default) with any menu its
// window's host holds closed first, and gives the texts of the menu that
// opens, separators left out; none when no menu opens.
inline std::vector<QString> menuTextsAt(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
    auto* host = platform::overlays::ContextMenuHost::of(widget);
    host->closeOpen();
    const QPoint point = at.value_or(widget->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
    QApplication::sendEvent(widget, &event);
    std::vector<QString> texts;
    if (!host->openMenu()) return texts;
    for (QAction* action : host->openMenu()->actions()) {
        if (!action->isSeparator()) texts.push_back(action->text());
    }
    return texts;
}

}  // namespace test_support
