/*
 * Reports mouse and keyboard activity anywhere on an X11 display, through an X connection of its
 * own. A socket notifier on that connection wakes readEvents(), which sorts the raw XInput2 events
 * into the two kinds and calls the matching hooks. Call initialize() successfully before adding
 * the first hook: without a connection, selectEvents() does nothing. The notifier also needs a
 * running Qt event loop.
 */
#include "platform/activity/activity_hook.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <vector>

// Xlib's macros (None, Bool, Status...) clash with Qt's names; its headers come last.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace platform::activity {

// Under another Qt platform, such as Wayland, there is no hook and callers get null.
std::unique_ptr<ActivityHook> platformActivityHook() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    return std::make_unique<XInputActivityHook>();
}

struct XInputActivityHook::Connection {
    Display* display = nullptr;
    int opcode = 0;
    std::unique_ptr<QSocketNotifier> notifier;

    // The notifier watches the display's socket, so it must go first; left to member destruction,
    // it would outlive the closed connection.
    ~Connection() {
        notifier.reset();
        if (display) XCloseDisplay(display);
    }
};

XInputActivityHook::XInputActivityHook(std::string displayName) : displayName_(std::move(displayName)) {}

// Defined here, where Connection is a complete type and can be deleted.
XInputActivityHook::~XInputActivityHook() = default;

bool XInputActivityHook::initialize() {
    if (connection_) return true;
    auto connection = std::make_unique<Connection>();
    // A null name makes Xlib use the DISPLAY environment variable.
    connection->display = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
    if (!connection->display) return false;
    int event = 0;
    int error = 0;
    // The opcode is kept to recognise XInput events later. On this and the other early returns,
    // the local Connection closes the display and connection_ stays empty, so initialize() can be
    // tried again.
    if (!XQueryExtension(connection->display, "XInputExtension", &connection->opcode, &event, &error)) return false;
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(connection->display, &major, &minor) != Success) return false;

    connection->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(connection->display),
                                                             QSocketNotifier::Read);
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    connection_ = std::move(connection);
    return true;
}

int XInputActivityHook::addMouseHook(Callback callback) { return add(Kind::mouse, std::move(callback)); }

int XInputActivityHook::addKeyboardHook(Callback callback) { return add(Kind::keyboard, std::move(callback)); }

int XInputActivityHook::add(Kind kind, Callback callback) {
    const int id = ++lastId_;
    hooks_.emplace(id, Hook{kind, std::move(callback)});
    // Only the first hook, of either kind, turns the events on; the selection covers both kinds,
    // so later hooks need no request.
    if (hooks_.size() == 1) selectEvents(true);
    return id;
}

void XInputActivityHook::removeHook(int id) {
    if (hooks_.erase(id) == 0) return;
    if (hooks_.empty()) selectEvents(false);
}

void XInputActivityHook::selectEvents(bool wanted) {
    if (!connection_) return;
    // Left all zero, the mask cancels the selection.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (wanted) {
        XISetMask(bits, XI_RawMotion);
        XISetMask(bits, XI_RawButtonPress);
        XISetMask(bits, XI_RawKeyPress);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    Display* display = connection_->display;
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Xlib buffers requests. Without the flush this one could wait for the next XPending(), which
    // runs only once the socket has data.
    XFlush(display);
}

void XInputActivityHook::readEvents() {
    if (!connection_) return;
    Display* display = connection_->display;
    // Empty the whole queue: events that Xlib has already read no longer make the socket readable,
    // so the notifier would not announce them.
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != connection_->opcode) continue;
        // Raw events carry nothing the hooks need; the event type is enough.
        switch (cookie.evtype) {
            case XI_RawMotion:
            case XI_RawButtonPress:
                dispatch(Kind::mouse);
                break;
            case XI_RawKeyPress:
                dispatch(Kind::keyboard);
                break;
            default:
                break;
        }
    }
}

void XInputActivityHook::dispatch(Kind kind) {
    // A callback may add or remove hooks, this one included.
    std::vector<Callback> callbacks;
    // Copying the callbacks keeps the loop valid when hooks_ changes. A hook removed during the
    // round may therefore still be called once, and one added waits for the next event.
    for (const auto& [id, hook] : hooks_) {
        if (hook.kind == kind) callbacks.push_back(hook.callback);
    }
    for (const auto& callback : callbacks) callback();
}

}  // namespace platform::activity
