#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/activity/activity_hook.h"

class QSocketNotifier;

namespace platform::activity {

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
