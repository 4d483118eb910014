#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::activity {

// The user's mouse and keyboard activity anywhere on the desktop, not only
// in the app's windows. Callbacks run on the GUI thread, once per event.
class ActivityHook {
public:
    using Callback = std::function<void()>;

    virtual ~ActivityHook() = default;

    // Connects to the platform's input system; false when that fails.
    virtual bool initialize() = 0;
    // Pointer motion, buttons and wheel; returns the hook's id.
    virtual int addMouseHook(Callback callback) = 0;
    // Key presses; returns the hook's id.
    virtual int addKeyboardHook(Callback callback) = 0;
    // Unknown ids are ignored.
    virtual void removeHook(int id) = 0;
};

// The hook of the platform the app runs on: XInput 2 raw events under X11;
// none (nullptr) on any other windowing system.
std::unique_ptr<ActivityHook> platformActivityHook();

// Raw input events of the XInput 2 extension, which an X client receives
// for every master device whichever window has the focus. The hook keeps a
// connection of its own to the X server and asks for raw events only while
// at least one hook is installed, so an idle app is not woken by every
// mouse move.
class XInputActivityHook final : public ActivityHook {
public:
    // The display's name as in $DISPLAY; empty for $DISPLAY itself.
    explicit XInputActivityHook(std::string displayName = {});
    ~XInputActivityHook() override;

    bool initialize() override;
    int addMouseHook(Callback callback) override;
    int addKeyboardHook(Callback callback) override;
    void removeHook(int id) override;

private:
    enum class Kind { mouse, keyboard };
    struct Hook {
        Kind kind;
        Callback callback;
    };
    struct Connection;

    int add(Kind kind, Callback callback);
    void selectEvents(bool wanted);
    void readEvents();
    void dispatch(Kind kind);

    std::string displayName_;
    std::unique_ptr<Connection> connection_;
    std::map<int, Hook> hooks_;
    int lastId_ = 0;
};

}  // namespace platform::activity
