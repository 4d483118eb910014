/*
 * Turns presence changes into adding and removing two input hooks, and input seen by them into a
 * presence update. Both hooks end in the same handler, which reads the app state afresh instead of
 * relying on the presence that installed them.
 */
#include "app/session/window/away_hooks.h"

#include <utility>

#include "platform/activity/activity_hook.h"

namespace corvala {
namespace {

bool isAway(const std::optional<AppPresence>& presence) {
    return presence && (presence->hasWord("away") || presence->hasWord("op_away"));
}

}  // namespace

AwayHooks::AwayHooks(platform::activity::ActivityHook* backend, std::function<AppState()> readAppState,
                     std::function<void(const AppPresence&)> updatePresence)
    : backend_(backend), readAppState_(std::move(readAppState)), updatePresence_(std::move(updatePresence)) {}

// The hook callbacks hold this, so they have to go before the object does.
AwayHooks::~AwayHooks() { remove(); }

void AwayHooks::presenceChanged(const std::optional<AppPresence>& presence) {
    if (!isAway(presence)) {
        remove();
        return;
    }
    if (installed() || !backend_) return;
    mouseHook_ = backend_->addMouseHook([this] { onActivity(); });
    keyboardHook_ = backend_->addKeyboardHook([this] { onActivity(); });
}

void AwayHooks::onActivity() {
    const AppState state = readAppState_();
    if (state.readyForCalls && isAway(state.appPresence)) updatePresence_(preloadedStatuses().front());
}

void AwayHooks::remove() {
    if (!backend_) return;
    // Each id is cleared before the backend is called, so a repeated remove finds nothing left to
    // take out.
    if (mouseHook_) backend_->removeHook(*std::exchange(mouseHook_, std::nullopt));
    if (keyboardHook_) backend_->removeHook(*std::exchange(keyboardHook_, std::nullopt));
}

}  // namespace corvala
