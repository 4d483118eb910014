/*
 * Keeps the accounts by id and connects them to liblinphone's callbacks. The library calls plain
 * functions, which get back to this object through the core and then search for the account
 * concerned. Registration results go on to the event sink; requests for credentials are answered
 * by the accounts themselves. A snapshot carries the accounts over to another core.
 */
#include "telvox_core/engine/accounts.h"

#include <linphone/core.h>

#include "telvox_core/engine/core_callbacks.h"
#include "telvox_core/engine/event_sink.h"

namespace telvox_core::engine {

Accounts::Accounts(LinphoneCore* core, EventSink& sink)
    : core_(core), sink_(sink), callbacks_(std::make_unique<CoreCallbacks>(core, this)) {
    // The lambdas capture nothing, as the C interface takes plain function pointers; the library's
    // message text is dropped.
    linphone_core_cbs_set_account_registration_state_changed(
        callbacks_->get(),
        [](LinphoneCore* c, LinphoneAccount* a, LinphoneRegistrationState s, const char*) { onRegistration(c, a, s); });
    linphone_core_cbs_set_authentication_requested(
        callbacks_->get(), [](LinphoneCore* c, LinphoneAuthInfo* info, LinphoneAuthMethod) { onAuthenticationRequested(c, info); });
}

// Defined here because destroying the unique_ptr needs the complete CoreCallbacks type.
Accounts::~Accounts() = default;

Accounts::Snapshot Accounts::snapshot() const {
    Snapshot kept{.accounts = {}, .nextId = nextId_};
    for (const auto& [id, account] : accounts_) {
        kept.accounts.push_back({id, account->config(), account->registrationEnabled(), account->onlineStatus()});
    }
    return kept;
}

void Accounts::restore(const Snapshot& snapshot) {
    for (const Kept& kept : snapshot.accounts) {
        auto account = std::make_unique<SipAccount>(kept.id, core_);
        // An account that was created but never configured stays that way, with its id still
        // reserved.
        if (kept.config) account->configure(*kept.config, kept.registering);
        if (kept.online) account->noteOnlineStatus(*kept.online);
        accounts_[kept.id] = std::move(account);
    }
    // Continues the old numbering: after accounts 0 and 1 the next is 2, so an id the host
    // remembers cannot come to mean another account.
    nextId_ = snapshot.nextId;
}

int Accounts::create() {
    const int id = nextId_++;
    accounts_[id] = std::make_unique<SipAccount>(id, core_);
    return id;
}

SipAccount* Accounts::find(int id) {
    auto it = accounts_.find(id);
    return it == accounts_.end() ? nullptr : it->second.get();
}

int Accounts::idOf(LinphoneAccount* account) const {
    for (const auto& [id, entry] : accounts_) {
        // The null test keeps a null argument from matching an entry that has no liblinphone
        // account yet.
        if (account && entry->account() == account) return id;
    }
    return -1;
}

unsigned Accounts::keepAliveSeconds() const {
    unsigned shortest = 0;
    for (const auto& [id, account] : accounts_) {
        const unsigned seconds = account->config() ? account->config()->udpKaIntervalSec : 0;
        // Zero means no request and must not win as the smallest: intervals of 30, 0 and 15 give
        // 15.
        if (seconds > 0 && (shortest == 0 || seconds < shortest)) shortest = seconds;
    }
    return shortest;
}

void Accounts::onAuthenticationRequested(LinphoneCore* core, LinphoneAuthInfo* info) {
    auto* self = CoreCallbacks::owner<Accounts>(core);
    const char* username = linphone_auth_info_get_username(info);
    const char* realm = linphone_auth_info_get_realm(info);
    if (!username || !realm) return;
    for (auto& [id, entry] : self->accounts_) {
        // Stops at the first account that accepts, in order of id.
        if (entry->supplyCredentials(username, realm)) return;
    }
}

void Accounts::onRegistration(LinphoneCore* core, LinphoneAccount* account, int state) {
    auto* self = CoreCallbacks::owner<Accounts>(core);
    for (auto& [id, entry] : self->accounts_) {
        if (entry->account() != account) continue;
        // An empty result means there is nothing to report for this state; info() is read after
        // registrationChanged has taken in the new state.
        if (auto param = entry->registrationChanged(state)) self->sink_.onRegState(id, *param, entry->info());
        return;
    }
}

}  // namespace telvox_core::engine
