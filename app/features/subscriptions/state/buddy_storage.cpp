/*
 * Keeps, for each event package, the set of addresses the account was asked to follow, and fills
 * the sets again from the store. Changes go through buddyActions, which tells the account first
 * and then publishes the new set to whoever watches it. New sign-in data empties the sets, and the
 * arrival of the domain's contacts brings the stored addresses back. The domain helpers pick out
 * the addresses that are counted against the limit.
 */
#include "app/features/subscriptions/state/buddy_storage.h"

#include <algorithm>
#include <iterator>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/utils/addresses.h"
#include "app/features/contacts/state/directory.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/stored_subscriptions.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"

namespace corvala {

// The listener reacts to any change of the sign-in data, a new session as well as a sign-out, so
// subscriptions meant for a session must be made after it is published.
BuddyStorageNotifier::BuddyStorageNotifier(platform::state::Ref& ref, SipNotificationType type)
    : Notifier(ref), type_(type) {
    ref.listen(authorizationDataProvider,
               [this](const std::shared_ptr<AuthorizationData>&) { setState({}); });
}

void BuddyStorageNotifier::buddyAction(const std::string& uri, bool subscribe) {
    // Views the single address as a span of length one, without a copy.
    buddyActions(std::span(&uri, 1), subscribe);
}

// Works on a copy of the set and publishes it at the end. If the account throws midway, the set
// stays as it was, though requests already made are not taken back. Repeated addresses are
// harmless to the set, but each still reaches the account.
void BuddyStorageNotifier::buddyActions(std::span<const std::string> uris, bool subscribe) {
    const auto account = ref().read(subscriptionAccountProvider);
    // The result is dereferenced unchecked, so every kind used here needs an entry in the enum
    // table.
    const std::string_view event = *enumTableOf(type_).toWire(type_);
    BuddySet next = state();
    for (const auto& uri : uris) {
        account->subscribeTask(uri, event, subscribe);
        if (subscribe) {
            next.insert(uri);
        } else {
            next.erase(uri);
        }
    }
    setState(std::move(next));
}

std::optional<std::string> BuddyStorageNotifier::getFullUsernameForContact(const Contact& contact,
                                                                           const std::string& domainName) {
    // A contact without a name is treated as one with an empty name.
    return utils::userAddress(contact.name.value_or(""), domainName);
}

bool BuddyStorageNotifier::holds(const BuddySet& set, const Contact& contact, const std::string& domainName) {
    const auto uri = getFullUsernameForContact(contact, domainName);
    return uri && set.contains(*uri);
}

bool BuddyStorageNotifier::checkIfContactSubscribed(const Contact& contact) {
    return holds(state(), contact, ref().read(domainProvider).domainName);
}

void BuddyStorageNotifier::changeContactSubState(const Contact& contact) {
    const auto uri = getFullUsernameForContact(contact, ref().read(domainProvider).domainName);
    // Without an address checkIfContactSubscribed would answer false, and the toggle would try to
    // subscribe to nothing.
    if (!uri) {
        logging::appLog().warning("no subscription to " + logging::excerpt(contact.name.value_or("")) +
                                  ", whose name is no SIP user's");
        return;
    }
    buddyAction(*uri, !checkIfContactSubscribed(contact));
}

bool isInDomain(std::string_view uri, std::string_view domainName) {
    const auto at = uri.rfind('@');
    return at != std::string_view::npos && uri.substr(at + 1) == domainName;
}

std::vector<std::string> domainSubscriptions(const BuddySet& set, std::string_view domainName) {
    std::vector<std::string> inDomain;
    std::copy_if(set.begin(), set.end(), std::back_inserter(inDomain),
                 [domainName](const std::string& uri) { return isInDomain(uri, domainName); });
    return inDomain;
}

// Counts by the same test as domainSubscriptions, without building the list.
std::size_t domainSubscriptionCount(const BuddySet& set, std::string_view domainName) {
    return static_cast<std::size_t>(std::count_if(
        set.begin(), set.end(), [domainName](const std::string& uri) { return isInDomain(uri, domainName); }));
}

std::size_t subscriptionLimit(SipNotificationType type) { return type == SipNotificationType::dialog ? 10 : 60; }

// Restores only these two kinds; other packages are subscribed elsewhere, such as the operator's
// during the sign-in. The user must already be signed in, as the stored lists are looked up by the
// user's identifier.
void restoreStoredSubscriptions(platform::state::Ref& ref, const store::Box& userSubs) {
    const std::string user = ref.read(userIdentiferProvider);
    for (const auto type : {SipNotificationType::presence, SipNotificationType::dialog}) {
        ref.notifier(buddyStorageProvider(type))->buddyActions(storedSubscriptions(userSubs, user, type), true);
    }
}

void installSubscriptionRestore(platform::state::Ref& ref, const store::Box& userSubs) {
    // The contacts, not the groups they are read from: the list's arrival
    // also resets the presence the load reported, and a notification that
    // came before it would be lost.
    ref.listen(
        contactsProvider(ContactType::domainUsers),
        [&ref, &userSubs](const platform::state::AsyncValue<ContactList>& users) {
            // A list still loading, failed, missing or empty is passed over; the listener stays
            // and waits for the next one. Every later load restores again, which adds nothing to a
            // set that already holds the addresses.
            if (users.status != platform::state::AsyncStatus::data || !users.value || !*users.value ||
                (*users.value)->empty()) {
                return;
            }
            // Reading the account throws while the engine has not made one, hence the guard around
            // the restore.
            platform::guarded([&] { restoreStoredSubscriptions(ref, userSubs); }, "restoring the subscriptions");
        },
        platform::state::Fire::immediately);
}

}  // namespace corvala
