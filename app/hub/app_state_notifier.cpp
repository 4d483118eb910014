/*
 * Keeps the main window's shared state and turns outside events into changes of it. The
 * constructor subscribes to the sign-in, the operator card, the contact lists, dialled calls and
 * do-not-disturb. A requested presence passes through updatePresence, which filters it and
 * restarts the counter, and then setPresence, which stores it and tells the away hooks and the
 * publication; the away timer goes to setPresence directly. Changes to the state are made on a
 * copy that then replaces the whole. When the session ends, signInChanged stops the timers before
 * it resets the state.
 */
#include "app/hub/app_state_notifier.h"
#include "platform/core/console.h"

#include <algorithm>
#include <cctype>

#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/hub/sign_out.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/window/details_panel.h"

namespace corvala {
namespace {

constexpr std::size_t keptDiallings = 10;
constexpr platform::Duration checkLockTime{1000};

std::string lowerCase(std::string text) {
    // std::tolower is undefined for negative values, so the lambda takes unsigned char; bytes
    // above 127 would otherwise arrive negative where char is signed.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The result of the search is dereferenced unchecked, so the word must be in the preloaded list
// with exactly this spelling: "Online" has a capital, "busy" and "op_away" do not.
const AppPresence& builtIn(std::string_view word) {
    const auto& all = preloadedStatuses();
    return *std::ranges::find(all, word, &AppPresence::statusText);
}

// Only a finished load is copied: while the next session's list loads, the
// value still holds the previous session's list.
template <typename T>
void copyLoaded(platform::state::Ref& ref, const auto& from, const auto& into) {
    ref.listen(
        from,
        [&ref, into](const platform::state::AsyncValue<SharedList<T>>& loaded) {
            // While a load is running or after it failed, the target keeps what it has.
            if (loaded.status == platform::state::AsyncStatus::data && *loaded.value) ref.set(into, *loaded.value);
        },
        platform::state::Fire::immediately);
}

}  // namespace

// publication_ and awayHooks_ are built from parts_, and members are initialised in the order of
// their declaration, so parts_ must stay declared ahead of them.
AppStateNotifier::AppStateNotifier(platform::state::Ref& ref)
    : Notifier(ref, AppState{}),
      parts_(ref.read(hubPartsProvider)),
      publication_(ref, parts_.publishOwnPresence),
      awayHooks_(
          parts_.activityHook, [this] { return state(); },
          [this](const AppPresence& presence) { updatePresence(presence); }) {
    // Comes before the listeners because the sign-in listener fires at once and, without a
    // session, already calls parts_.eventBusTeardown.
    parts_.install(ref, *this);
    ref.listen(
        authorizationDataProvider,
        [this](const Session* previous, const Session& next) { signInChanged(previous ? *previous : nullptr, next); },
        platform::state::Fire::immediately);
    // Only the card turning ready counts: its page retitles itself while the
    // operator is on a break, in after-call work or on a call.
    ref.listen(
        webviewStateProvider(operatorCardId),
        [this](const WebviewState* previous, const WebviewState& card) {
            // The first call has no previous state and passes, so a card that is ready already
            // counts too. A card that stops being ready changes nothing here.
            if (previous && previous->isReady == card.isReady) return;
            if (card.isReady && this->ref().read(userProvider).isOperator) readyToRecieveCalls(true);
        },
        platform::state::Fire::immediately);
    copyLoaded<Contact>(ref, allContactsProvider, persistentContactsProvider);
    copyLoaded<ContactGroup>(ref, allContactGroupsProvider, persistentContactGroupsProvider);
    ref.listen(outgoingCallDetailsProvider, [this](const std::optional<CallDetails>& details) {
        if (!details) return;
        this->ref().update(lastCallDetailsProvider, [&](std::vector<DialledCall> dialled) {
            // Makes room before adding: with 10 calls kept, the 11th pushes out the oldest, at the
            // front, and the list stays at 10.
            if (dialled.size() >= keptDiallings) dialled.erase(dialled.begin());
            dialled.push_back({platform::scheduler().now(), *details});
            return dialled;
        });
    });
    // Switching do-not-disturb off gives "Online", whatever the word was before it was switched
    // on.
    ref.listen(dndProvider, [this](bool dnd) { updatePresence(builtIn(dnd ? "busy" : "Online")); });
}

AppStateNotifier::~AppStateNotifier() = default;

void AppStateNotifier::updatePresence(const std::optional<AppPresence>& presence, PresenceChange change) {
    if (!ref().read(settingsProvider)->presence()) return;
    platform::printLine("dbgr pres updatePresence to " + (presence ? presence->statusText : std::string("null")));
    const auto& current = state().appPresence;
    // A null presence is not a way to clear the word: it ends here, and only the reset at sign-out
    // empties it.
    if (!presence || (current && current->statusText == presence->statusText)) return;
    const std::string word = lowerCase(presence->statusText);
    // Compared in lower case, so "Online" matches as well, and the operator state goes out as
    // "online". Other words, such as "busy", are not sent this way.
    if (word == "op_break" || word == "online") {
        const AppUser user = ref().read(userProvider);
        parts_.publishOperatorState(user.userName + "@" + ref().read(domainProvider).domainName, word);
    }
    // The counter restarts before the word is stored, so whoever sees the new word finds its
    // seconds already reset.
    refreshCurrentStateCounter(change);
    if (presence->statusText == "Online") refreshTimerForAwayStatus();
    setPresence(*presence);
}

// Without a limit the seconds count up from 0: 0, 1, 2. With a limit of 30 they count down from
// it: 30, 29, 28, until the limit timer fires. The old limit is cancelled even when the new change
// has none.
void AppStateNotifier::refreshCurrentStateCounter(const PresenceChange& change) {
    limitTimer_.cancel();
    if (change.stateTimeLimit != 0) {
        limitTimer_ = platform::scheduler().singleShot(
            std::chrono::seconds(change.stateTimeLimit),
            [this, action = change.resultingAction, resulting = change.resultingState] {
                // Starts from the presence current at expiry and replaces only its word.
                // updatePresence then gets a default change, so no further limit follows. The
                // action runs even when updatePresence ignores the word, for example because it is
                // already current.
                std::optional<AppPresence> next = state().appPresence;
                if (next) next->statusText = resulting;
                updatePresence(next);
                if (action) action();
            });
    }
    counter_.cancel();
    const int step = change.stateTimeLimit == 0 ? 1 : -1;
    update([&](AppState& s) { s.currentStateSecond = change.stateTimeLimit; });
    counter_ = platform::scheduler().periodic(std::chrono::seconds(1), [this, step] {
        update([step](AppState& s) { s.currentStateSecond += step; });
    });
}

void AppStateNotifier::refreshTimerForAwayStatus() {
    const int awaySecs = ref().read(settingsProvider)->awaySecs();
    // A setting of 0 does not switch the timer off; it makes it fire after 86400 seconds.
    awayTimer_ = platform::scheduler().singleShot(std::chrono::seconds(awaySecs == 0 ? dayInSeconds : awaySecs),
                                                  [this] { onAwayTimer(); });
}

void AppStateNotifier::onAwayTimer() {
    const auto& current = state().appPresence;
    // Only an "online" word turns into an away word, so a break or "busy" is left alone. Going
    // through setPresence rather than updatePresence leaves the second counter running without a
    // restart.
    if (state().readyForCalls && current && lowerCase(current->statusText) == "online") {
        setPresence(builtIn(ref().read(userProvider).isOperator ? "op_away" : "away"));
    }
    // Read again because setPresence may just have changed the word. Unless it is now an away
    // word, the timer is armed for another round; after going away, the next "Online" through
    // updatePresence arms it.
    const auto& now = state().appPresence;
    if (!now || (now->statusText != "away" && now->statusText != "op_away")) refreshTimerForAwayStatus();
}

void AppStateNotifier::setPresence(const AppPresence& presence) {
    // Copied before the update, because the publication is given both the old and the new
    // presence.
    const std::optional<AppPresence> previous = state().appPresence;
    update([&](AppState& s) { s.appPresence = presence; });
    awayHooks_.presenceChanged(presence);
    publication_.presenceChanged(previous, presence);
}

void AppStateNotifier::readyToRecieveCalls(bool ready) {
    update([ready](AppState& s) { s.readyForCalls = ready; });
    // Becoming ready asks for "Online"; becoming unready leaves the word as it is.
    if (ready) updatePresence(builtIn("Online"));
}

void AppStateNotifier::createCheckLock() {
    update([](AppState& s) { s.stateCheckLock = true; });
    checkLock_ = platform::scheduler().singleShot(checkLockTime,
                                                  [this] { update([](AppState& s) { s.stateCheckLock = false; }); });
}

void AppStateNotifier::startNewCampaign(const Campaign& campaign) {
    if (state().currentCampaign) return;
    // Stored before init runs, so the campaign is already the current one by then.
    update([&campaign](AppState& s) { s.currentCampaign = campaign; });
    ref().notifier(campaignProvider(campaign))->init();
}

void AppStateNotifier::finishCampaign() {
    update([](AppState& s) { s.currentCampaign.reset(); });
}

void AppStateNotifier::updateCurrentWebview(const std::optional<WebviewId>& webview) {
    update([&](AppState& s) { s.currentWebview = webview; });
}

void AppStateNotifier::setCurrentAcdCall(std::optional<int> callId) {
    update([callId](AppState& s) { s.currentAcdCall = callId; });
}

void AppStateNotifier::webviewIdRemoved(const WebviewId& webview) {
    if (state().currentWebview != webview) return;
    const auto all = ref().read(allWebviewsProvider);
    // The neighbour is found by the id's place in the list, so the id must still be listed at this
    // point. With card, account and invite open, removing the current invite selects the account;
    // removing the first panel, or one not listed, selects none.
    const auto removed = std::ranges::find(all, webview);
    updateCurrentWebview(removed == all.end() || removed == all.begin() ? std::nullopt
                                                                         : std::optional(*std::prev(removed)));
}

QCoro::Task<> AppStateNotifier::logout() {
    const auto self = keepAlive();
    co_await signOut(ref());
}

void AppStateNotifier::callStateChanged(const std::shared_ptr<telvox::Call>& call, const telvox::CallInfo& info) {
    parts_.callRules(*this, call, info);
}

void AppStateNotifier::signInChanged(const Session& previous, const Session& next) {
    // Sessions are compared by pointer, so a new session object counts as a change even with equal
    // contents. At start-up without a session both are null: the lists stay, but the reset below
    // still runs.
    if (next != previous) {
        ref().invalidate(persistentContactsProvider);
        ref().invalidate(persistentContactGroupsProvider);
    }
    if (next) return;
    readyToRecieveCalls(false);
    ref().set(isDetailsPanelHidden, true);
    parts_.eventBusTeardown();
    // Nothing of the operator who left may reach the next one: no timer,
    // no presence word (the next sign-in's "Online" must go out), no campaign.
    stopTimers();
    // Done before the reset, since the campaign that names the provider is read from the state.
    if (state().currentCampaign) ref().invalidate(campaignProvider(*state().currentCampaign));
    // Saved before the reset so the publication still learns which presence ended.
    const std::optional<AppPresence> previousPresence = state().appPresence;
    setState(AppState{});
    awayHooks_.presenceChanged(std::nullopt);
    publication_.presenceChanged(previousPresence, std::nullopt);
}

void AppStateNotifier::stopTimers() {
    // A limit timer left running would find no presence after the reset, yet would still run the
    // previous operator's action.
    limitTimer_.cancel();
    counter_.cancel();
    awayTimer_.cancel();
    checkLock_.cancel();
}

}  // namespace corvala
