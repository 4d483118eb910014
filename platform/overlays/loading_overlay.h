#pragma once

#include <QString>

#include "platform/overlays/window_cover.h"
#include "platform/scheduler.h"

class QVariantAnimation;

namespace platform::overlays {

class LoadingMask;

// The window's busy overlay: a black mask over the whole window with a dark
// box in its middle holding a cube grid (3 x 3 squares growing and
// shrinking in a diagonal wave, 1.3 s a turn) and, when given, a status
// text; or, for showMessage, the box with the text alone, which goes by
// itself after 4 s (on platform::scheduler()). While shown it takes every
// click and key of the window and its focus, and lies above its alerts.
// GUI thread only.
//
//   LoadingOverlay::install(window);               // once, by the root
//   LoadingOverlay::of(someWidget)->show(text);    // by whoever waits
class LoadingOverlay : public WindowCover {
    Q_OBJECT
public:
    static constexpr Duration messageTime{4000};

    // The overlay of the window, made at the first call.
    static LoadingOverlay& install(QWidget& window);
    // The overlay of the window the widget is in; null when it has none.
    static LoadingOverlay* of(const QWidget* widget);

    // Covers the window with the indicator and the status text (none when
    // empty), until dismiss; ends a message shown before.
    void show(const QString& status = {});
    // Covers the window with the text alone for messageTime.
    void showMessage(const QString& text);
    void dismiss();

    bool isShowing() const;
    // The status or message text shown; empty when none.
    QString text() const;
    // The indicator turns (false for a message).
    bool isSpinning() const;

private:
    explicit LoadingOverlay(QWidget& window);
    void present(const QString& text, bool spinning);

    LoadingMask* mask_;
    TimerHandle messageTimer_;
};

}  // namespace platform::overlays
