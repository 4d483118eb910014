#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::overlays {

// A layer that, while shown, is all of its window that the user reaches:
// it covers its parent (a WindowCover), takes every press of the mouse and
// the keyboard focus, keeps Tab inside itself, and stops the window's
// shortcuts (Enter and Escape of a page under it included). A key its
// focused control leaves alone ends here; Escape then calls escape(). On
// hide the focus goes back to where it was, if it is still in the layer.
class ModalLayer : public QWidget {
    Q_OBJECT
public:
    explicit ModalLayer(QWidget& cover);

protected:
    // Escape pressed and not taken by the focused control.
    virtual void escape() {}
    // The focus goes to this widget (the layer itself when null).
    virtual QWidget* firstFocus() { return nullptr; }

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QPointer<QWidget> focusBefore_;
};

}  // namespace platform::overlays
