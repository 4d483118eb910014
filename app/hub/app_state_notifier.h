#pragma once

#include <QCoro/QCoroTask>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/models/presence_records.h"
#include "app/core/models/session_records.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/hub/hub_parts.h"
#include "app/hub/own_presence_publication.h"
#include "app/services/sip/call_state_hub.h"
#include "app/session/window/away_hooks.h"
#include "platform/scheduler.h"
#include "platform/state/state.h"

namespace corvala {

// How a presence change goes on: after `stateTimeLimit` seconds (0: never)
// the presence turns into `resultingState` and `resultingAction` runs.
struct PresenceChange {
    std::function<void()> resultingAction{};
    std::string resultingState = "Online";
    int stateTimeLimit = 0;
};

// The app-state hub of the main window: which presence word is current and
// for how long, the away timer, readiness for calls, the do-not-disturb
// mirror, the current campaign and web panel. Each accepted presence change
// replaces the limit timer and the second counter, so no two run at once;
// sign-out stops every timer and starts the state afresh. The call rules and
// the event bus are parts it is given (hub_parts.h). Main thread only.
class AppStateNotifier : public platform::state::Notifier<AppState>, public CallStateHub, public WebviewHub {
public:
    static constexpr int dayInSeconds = 86400;

    explicit AppStateNotifier(platform::state::Ref& ref);
    ~AppStateNotifier() override;

    // Nothing while the "presence" setting is off or the word is already
    // current (exact text); otherwise the new presence with its counter.
    void updatePresence(const std::optional<AppPresence>& presence, PresenceChange change = {});
    // Re-arms the away timer for "awaySecs" (a day when that is 0).
    void refreshTimerForAwayStatus();
    void readyToRecieveCalls(bool ready = true);
    // Holds back handling of user activity for a second.
    void createCheckLock();
    // Ignored while a campaign runs.
    void startNewCampaign(const Campaign& campaign) override;
    void finishCampaign() override;
    void updateCurrentWebview(const std::optional<WebviewId>& webview) override;
    void setCurrentAcdCall(std::optional<int> callId);
    // The panel before a removed current one becomes current.
    void webviewIdRemoved(const WebviewId& webview) override;
    // Signs the main window out (sign_out.h); completes when every step ran.
    QCoro::Task<> logout();

    // CallStateHub and WebviewHub.
    std::optional<AppPresence> presence() const override { return state().appPresence; }
    std::optional<Campaign> currentCampaign() const override { return state().currentCampaign; }
    void callStateChanged(const std::shared_ptr<telvox::Call>& call, const telvox::CallInfo& info) override;
    void publishQvtEvent(const nlohmann::ordered_json& payload) override { parts_.publishQvtEvent(payload); }

    // Publishes a presence on the SIP account as it stands, past the change
    // rules (the call rules restore "op_aftercall" on the wire with it).
    void publishOwnPresence(const telvox::PresenceStatus& status) { parts_.publishOwnPresence(status); }

private:
    using Session = std::shared_ptr<AuthorizationData>;

    void refreshCurrentStateCounter(const PresenceChange& change);
    void onAwayTimer();
    void setPresence(const AppPresence& presence);
    void signInChanged(const Session& previous, const Session& next);
    void stopTimers();
    template <typename Change>
    void update(Change change) {
        AppState next = state();
        change(next);
        setState(std::move(next));
    }

    HubParts parts_;
    OwnPresencePublication publication_;
    AwayHooks awayHooks_;
    platform::TimerHandle limitTimer_;
    platform::TimerHandle counter_;
    platform::TimerHandle awayTimer_;
    platform::TimerHandle checkLock_;
};

inline const auto appStateControllerProvider =
    platform::state::notifier<AppStateNotifier>({.name = "appStateControllerProvider"});

}  // namespace corvala
