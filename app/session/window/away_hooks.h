#pragma once

#include <functional>
#include <optional>

#include "app/core/models/presence_records.h"

namespace platform::activity {
class ActivityHook;
}

namespace corvala {

// While the user's presence is "away" or "op_away", one mouse hook and one
// keyboard hook watch the whole desktop; activity then brings a user who is
// ready for calls back "Online". The hooks are removed as soon as the
// presence is anything else. Without a platform hook nothing is installed.
class AwayHooks {
public:
    AwayHooks(platform::activity::ActivityHook* backend, std::function<AppState()> readAppState,
              std::function<void(const AppPresence&)> updatePresence);
    ~AwayHooks();
    AwayHooks(const AwayHooks&) = delete;
    AwayHooks& operator=(const AwayHooks&) = delete;

    // Called on every change of the app state's presence.
    void presenceChanged(const std::optional<AppPresence>& presence);
    bool installed() const { return mouseHook_.has_value(); }

private:
    void onActivity();
    void remove();

    platform::activity::ActivityHook* backend_;
    std::function<AppState()> readAppState_;
    std::function<void(const AppPresence&)> updatePresence_;
    std::optional<int> mouseHook_;
    std::optional<int> keyboardHook_;
};

}  // namespace corvala
