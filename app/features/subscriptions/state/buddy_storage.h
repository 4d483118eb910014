#pragma once

// The SIP event packages the app follows, and for each the set of addresses
// it has asked the account to subscribe to.

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/box_store/box.h"
#include "app/core/models/app_enums.h"
#include "app/core/models/contact_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// The SIP account as the subscriptions reach it. The core sends the
// SUBSCRIBE (or ends the subscription) and reports nothing back; a repeated
// subscribe for an address and package it already follows sends nothing.
class SubscriptionAccount {
public:
    virtual ~SubscriptionAccount() = default;

    virtual void subscribeTask(const std::string& uri, std::string_view event, bool subscribe) = 0;
};

// Only the main window has an account, so its scope provides it; reading it
// elsewhere, or before the engine made the account, throws.
inline const auto subscriptionAccountProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<SubscriptionAccount> {
        throw std::logic_error("subscriptionAccountProvider: only the main window's scope provides the SIP account");
    },
    {.name = "subscriptionAccountProvider"});

using BuddySet = std::set<std::string>;

// One event package's subscribed addresses. A change of the sign-in data
// empties the set; the core's own subscriptions end with the sign-out.
// Main thread only.
class BuddyStorageNotifier : public platform::state::Notifier<BuddySet> {
public:
    BuddyStorageNotifier(platform::state::Ref& ref, SipNotificationType type);

    // Asks the account to subscribe or to end the subscription, then notes
    // the address in or out of the set, whatever the core makes of it.
    void buddyAction(const std::string& uri, bool subscribe);
    // The same for many addresses, with the set published once: a restore
    // of many stored subscriptions would otherwise copy the set for each.
    void buddyActions(std::span<const std::string> uris, bool subscribe);
    // "<SIP user name>@<domain>"; none for a name that no SIP user has
    // (utils::userAddress).
    static std::optional<std::string> getFullUsernameForContact(const Contact& contact, const std::string& domainName);
    // Whether the set holds the contact's address.
    static bool holds(const BuddySet& set, const Contact& contact, const std::string& domainName);
    bool checkIfContactSubscribed(const Contact& contact);
    // Subscribes a contact that is not subscribed and unsubscribes one that is.
    void changeContactSubState(const Contact& contact);

private:
    SipNotificationType type_;
};

inline const auto buddyStorageProvider = platform::state::notifierFamily<SipNotificationType, BuddyStorageNotifier>(
    {.name = "buddyStorageProvider"});

// The subscription kind the check boxes of the contact lists edit; the
// subscriptions page sets it.
inline const auto notificationTabProvider =
    platform::state::cell(SipNotificationType::presence, {.name = "notificationTabProvider"});

// How many addresses of the set are in the domain: the part after the last
// "@" equals it (another domain that merely ends the same way does not
// count, nor does the bare domain).
bool isInDomain(std::string_view uri, std::string_view domainName);
std::size_t domainSubscriptionCount(const BuddySet& set, std::string_view domainName);
// The addresses of the set in the domain, in the set's order.
std::vector<std::string> domainSubscriptions(const BuddySet& set, std::string_view domainName);

// How many addresses of the domain one kind may follow: 10 dialogs, 60 of
// every other kind.
std::size_t subscriptionLimit(SipNotificationType type);

// Subscribes again to every presence and then every dialog address stored in
// "user_subs" for the signed-in user.
void restoreStoredSubscriptions(platform::state::Ref& ref, const store::Box& userSubs);

// Restores the stored subscriptions whenever the domain-user directory has
// loaded a non-empty list of contacts (at once when it already has), so that
// their first notifications find the contacts. The box outlives the scope.
void installSubscriptionRestore(platform::state::Ref& ref, const store::Box& userSubs);

}  // namespace corvala
