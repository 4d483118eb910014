/*
 * Keeps covers as large as their window and stacked by level. Each cover filters the window's
 * events and reacts to resizes and added children, restacking all its sibling covers together.
 */
#include "platform/overlays/window_cover.h"

#include <QEvent>
#include <algorithm>
#include <vector>

namespace platform::overlays {

WindowCover::WindowCover(QWidget& window, int level) : QWidget(&window), window_(window), level_(level) {
    setGeometry(window_.rect());
    hide();
    window_.installEventFilter(this);
    // The base constructor added this child before the filter was installed, so the first stacking
    // is done by hand.
    restack();
}

bool WindowCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Resize) setGeometry(window_.rect());
        // A page added to the window later would otherwise lie above.
        if (event->type() == QEvent::ChildAdded) restack();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowCover::restack() {
    std::vector<WindowCover*> covers;
    for (QObject* child : window_.children()) {
        if (auto* cover = qobject_cast<WindowCover*>(child)) covers.push_back(cover);
    }
    std::stable_sort(covers.begin(), covers.end(),
                     [](const WindowCover* a, const WindowCover* b) { return a->level_ < b->level_; });
    // The last one raised ends on top: levels 2, 1, 1 are raised as 1, 1, 2, with equal levels
    // keeping their order.
    for (WindowCover* cover : covers) cover->raise();
}

}  // namespace platform::overlays

#include "moc_window_cover.cpp"
