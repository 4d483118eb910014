#pragma once

// The state of one web panel and the way scripts reach its page.

#include <QCoroTask>
#include <string>

#include "app/models/presence_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

struct WebviewState {
    bool isReady = false;  // the operator card's page is ready for work

    friend bool operator==(const WebviewState&, const WebviewState&) = default;
};

// One panel's state. No browser is attached yet, so scripts go nowhere.
class WebViewStateNotifier : public platform::state::Notifier<WebviewState> {
public:
    WebViewStateNotifier(platform::state::Ref& ref, const WebviewId&) : Notifier(ref) {}

    // Runs the script in the panel's page while its browser is ready;
    // otherwise drops it.
    virtual QCoro::Task<> executeJavaScript(std::string /*script*/) { co_return; }
};

inline const auto webviewStateProvider = platform::state::notifierFamily<WebviewId, WebViewStateNotifier>();

// Runs the script in the first open account panel, when there is one; does
// not wait for it.
void postToAccountPage(platform::state::Access& state, std::string script);

}  // namespace corvala
