/*
 * Signs the user out as a fixed sequence of named steps, each wrapped so that an exception is
 * logged under the step's name and the next step still begins. The steps that wait for windows to
 * close run first, one after another; the steps after them run without another suspension. State
 * is reset through the one Ref passed in, while the SIP controller is looked up afresh inside each
 * step that needs it, so a failed look-up costs only that step.
 */
#include "app/hub/sign_out.h"

#include <exception>
#include <functional>
#include <string>

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/services/sip/sip_controller.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/menu_key.h"
#include "app/session/window/window_state_notifier.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"
#include "platform/multiwindow/window_host.h"
#include "platform/state/state.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace corvala {
namespace {

using platform::state::Ref;

// Call it only from inside a catch block: std::current_exception() is null outside one, and there
// would be nothing to describe.
void logFailure(const std::string& step) {
    logging::appLog().error("sign-out: " + step + " failed: " +
                            platform::describeException(std::current_exception()));
}

void attempt(const std::string& step, const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        logFailure(step);
    }
}

// The name and the action are taken by value so that the coroutine frame owns them while it is
// suspended; references to the caller's temporaries would dangle if the task were awaited later.
QCoro::Task<> attemptAsync(std::string step, std::function<QCoro::Task<>()> action) {
    try {
        co_await action();
    } catch (...) {
        logFailure(step);
    }
}

SipController& sip(Ref& ref) { return *ref.read(sipControllerProvider); }

}  // namespace

QCoro::Task<> signOut(Ref& ref) {
    // Each kind is a step of its own, so a failure on the operator cards still lets the account
    // and invite panels close.
    for (const WebviewUrlType kind : {WebviewUrlType::operatorCard, WebviewUrlType::account, WebviewUrlType::invite}) {
        // This lambda is itself a coroutine, and its captures live in the closure, not in its
        // frame. They stay valid because attemptAsync keeps the closure until the await has ended.
        co_await attemptAsync("closing the panels " + platform::enumText(kind), [&ref, kind]() -> QCoro::Task<> {
            const auto panels = ref.notifier(webviewIdsProvider(kind));
            co_await panels->closeAll();
        });
    }
    co_await attemptAsync("closing the child windows", [] { return AppInstance::current().windowHost().closeAll(); });
    attempt("clearing the queue counter", [&] { ref.notifier(operatorGroupQueuesSumProvider)->clear(); });
    // Both calls share one step: if un-maximising throws, the resize is skipped as well.
    attempt("narrowing the window", [&] {
        AppInstance::current().window().unmaximize();
        ref.notifier(windowStateProvider)->changeWindowSize(WindowStateNotifier::signedInWidth);
    });
    attempt("closing the details", [&] {
        ref.set(detailsProvider, std::nullopt);
        ref.set(isDetailsPanelHidden, true);
    });
    attempt("dropping the authorisation", [&] { ref.set(authorizationDataProvider, nullptr); });
    attempt("forgetting the subscriptions", [&] {
        using enum SipNotificationType;
        for (const auto type : {dialog, lostCalls, queueState, presence, operatorMessages}) {
            ref.invalidate(buddyStorageProvider(type));
        }
    });
    // Comes before the unregistering, so the buddies are cleared while the account has not yet
    // been asked to unregister.
    attempt("clearing the buddies", [&] { sip(ref).clearBuddies(); });
    // Nothing here waits for the registrar's answer; the steps below run at once.
    attempt("unregistering", [&] { sip(ref).setRegistration(false); });
    // The next user starts with an empty search, not this one's query.
    attempt("forgetting the registration, menu, search and contacts", [&] {
        ref.invalidate(sipRegStatusProvider);
        ref.invalidate(menuKeyProvider);
        ref.invalidate(searchQueryProvider);
        ref.invalidate(persistentContactGroupsProvider);
        ref.invalidate(persistentContactsProvider);
    });
    attempt("telling the engine it is not ready", [] { telvox::Endpoint::setIsReady(false); });
    attempt("stopping the OPTIONS pings", [&] { sip(ref).setSipOptionsPing(0); });
}

}  // namespace corvala
