#pragma once

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <functional>

#include "platform/overlays/window_cover.h"

namespace platform::overlays {

namespace detail {
class AlertLayer;
}

// How an alert's card lies over its window.
struct AlertLook {
    // Fills the window under the card.
    QColor backdrop = QColor(0, 0, 0, 222);
    // Room the card keeps from the window's edges.
    QMargins insets{40, 24, 40, 24};
    // The card is as wide as it asks, at least this (where the window allows).
    int minimumWidth = 280;
    // The card shrinks from a little larger into place; 0: no animation.
    int entranceMs = 200;
};

// One open alert, or none. Copies name the same alert. Dismissing closes
// that alert and nothing else; once it is closed, dismissing does nothing.
class AlertHandle {
public:
    AlertHandle() = default;

    void dismiss() const;
    bool isOpen() const;
    // The action runs once, when the alert closes, however it closes, unless
    // the receiver has gone. For an alert closed already it never runs.
    void onClosed(QObject* receiver, std::function<void()> action) const;
    // Closes the alert when `owner` is destroyed, without running any of its
    // actions: for an alert whose actions reach into an object that the
    // window's alerts outlive (a page, a player).
    void closeWith(QObject* owner) const;
    // The card shown; null once the alert has closed.
    QWidget* card() const;

private:
    friend class AlertHost;
    explicit AlertHandle(detail::AlertLayer* layer);

    QPointer<detail::AlertLayer> layer_;
};

// The alerts of one window: above everything the window shows, so an alert
// outlives the page that raised it. Alerts stack, the newest on top, each
// over its own backdrop. The top alert holds the keyboard focus (its card's
// first control, or the alert itself); Escape or a press on its backdrop
// closes it. Nothing here waits: open() returns at once and closing is
// reported through the handle. GUI thread only.
//
//   AlertHost::install(window);                          // once, by the root
//   AlertHost::of(someWidget)->open(card, look);         // by whoever alerts
class AlertHost : public WindowCover {
    Q_OBJECT
public:
    // The host of the window, made at the first call.
    static AlertHost& install(QWidget& window);
    // The host of the window the widget is in; null when it has none.
    static AlertHost* of(const QWidget* widget);

    // Shows the card (taken over) above every open alert.
    AlertHandle open(QWidget* card, const AlertLook& look = {});
    // The alerts open now, the newest last.
    std::vector<AlertHandle> openAlerts() const;

private:
    explicit AlertHost(QWidget& window);
    void closed();
};

}  // namespace platform::overlays
