/*
 * Compares each presence with the one before and sends real changes first to an operator's account
 * page, then to the publish callback. One timer handle holds the single repeat that may be
 * pending, so a later change or a sign-out can drop it.
 */
#include "app/hub/own_presence_publication.h"

#include "app/core/logging/app_log.h"
#include "app/features/web_panels/state/page_messages.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/user.h"

namespace corvala {

OwnPresencePublication::OwnPresencePublication(platform::state::Ref& ref,
                                               std::function<void(const telvox::PresenceStatus&)> publish)
    : ref_(ref), publish_(std::move(publish)) {}

void OwnPresencePublication::presenceChanged(const std::optional<AppPresence>& previous,
                                             const std::optional<AppPresence>& next) {
    if (!next) {
        repeat_.cancel();
        return;
    }
    // An unchanged presence returns before the cancel below, so a pending repeat still goes out.
    if (next == previous) return;
    if (ref_.read(userProvider).isOperator) tellAccountPage(*next);
    const telvox::PresenceStatus status{.status = next->status,
                                        .statusText = "status changed by client",
                                        .activity = next->activity,
                                        .note = next->statusText};
    // Cancelled before publishing: if the user leaves op_break after 200 ms, the repeat due at 500
    // ms would otherwise put the break back over the newer state.
    repeat_.cancel();
    publish_(status);
    // A PUBLISH that crossed the ringing one on the way may leave the server
    // with the ringing state; the break is sent again to settle it.
    if (previous && previous->statusText == "op_alerting" && next->statusText == "op_break") {
        // The status is captured by copy, as the local is gone when the timer fires.
        repeat_ = platform::scheduler().singleShot(repeatAfterBreak, [this, status] { publish_(status); });
    }
}

void OwnPresencePublication::tellAccountPage(const AppPresence& next) {
    // With no account page open the message is dropped, not kept for a page opened later.
    if (!ref_.notifier(webviewIdsProvider(WebviewUrlType::account))->getFirst()) return;
    std::string script = presencePageMessage(ref_.read(userProvider).userId, next.statusText);
    logging::appLog().debug("sending " + script + " to webview");
    postToAccountPage(ref_, std::move(script));
}

}  // namespace corvala
