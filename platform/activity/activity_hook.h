#pragma once

#include <functional>
#include <memory>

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

}  // namespace platform::activity
