#pragma once

#include <QWidget>

namespace platform::overlays {

// A layer over the whole of a top-level window: a child of the window, not
// of its layout, that keeps the window's size and stays above the window's
// other children. Covers of a higher level lie above those of a lower one.
// Hidden, it lets everything through. Its layers (ModalLayer) fill it.
class WindowCover : public QWidget {
    Q_OBJECT
public:
    WindowCover(QWidget& window, int level);

    int level() const { return level_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restack();

    QWidget& window_;
    int level_;
};

// The first cover of type T over the window of `widget`; null when none.
template <typename T>
T* coverOf(const QWidget* widget) {
    if (!widget) return nullptr;
    return widget->window()->findChild<T*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace platform::overlays
