/*
 * Builds the state scope that subscription tests run in and gives them the handles to steer and
 * inspect it. The recorders and the hook fakes share one `calls` list, so the order between an
 * account request, a hub call and a loading call can be checked. SubscriptionsFixture puts the
 * scope together at the first scope(), storage() or subscribed(), so extra overrides have to be in
 * place before that. The free functions take what they need as arguments, which lets a fixture
 * with a scope of its own use them too.
 */
#pragma once

// The subscriptions in a scope of their own: a signed-in session, a
// domain-user directory the test fills, a box "user_subs", and recording
// stand-ins for the SIP account, the hub, the loading indicator and the
// chats, transfers and panels. Everything they are asked lands in `calls`
// as a short text, in order; appLog is recorded.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/features/subscriptions/state/sip_events.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/loading_indicator.h"
#include "platform/state/state.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/recorded_log.h"

namespace corvala {

class RecordingAccount final : public SubscriptionAccount {
public:
    explicit RecordingAccount(test_support::HookCalls& calls) : calls_(calls) {}
    // Notes the event before the address, the reverse of the parameter order: address `u` with
    // event `dialog` is recorded as "dialog, u".
    void subscribeTask(const std::string& uri, std::string_view event, bool subscribe) override {
        calls_.push_back(
            test_support::callText(subscribe ? "subscribe" : "unsubscribe", std::string(event) + ", " + uri));
    }

private:
    test_support::HookCalls& calls_;
};

class RecordingHub final : public SipEventsHub {
public:
    explicit RecordingHub(test_support::HookCalls& calls) : calls_(calls) {}
    std::optional<AppPresence> presence() const override { return current; }
    void setOnline() override { calls_.push_back(test_support::callText("setOnline")); }
    // A QCoro task starts running as soon as it is called, so the entry is recorded even before
    // the caller awaits the result.
    QCoro::Task<> logout() override {
        calls_.push_back(test_support::callText("logout"));
        co_return;
    }

    // Handed out as it stands by presence(): empty until a test sets it, and setOnline() does not
    // change it.
    std::optional<AppPresence> current;

private:
    test_support::HookCalls& calls_;
};

class RecordingLoading final : public LoadingIndicator {
public:
    explicit RecordingLoading(test_support::HookCalls& calls) : calls_(calls) {}
    void show(const std::string& status) override { calls_.push_back(test_support::callText("show", status)); }
    void dismiss() override { calls_.push_back(test_support::callText("dismiss")); }

private:
    test_support::HookCalls& calls_;
};

inline Contact domainUser(std::int64_t id, const std::string& name, const std::string& displayName,
                          const std::string& domainName = "example.test") {
    return Contact{.id = id,
                   .contactType = ContactType::domainUsers,
                   .displayName = displayName,
                   .name = name,
                   .domainName = domainName};
}

// A domain-user directory of `users` in `groups`, read when the providers
// are (re)read; empty while `loaded` is false, and the users missing from the
// merged list of all directories while `merged` is false.
inline std::vector<platform::state::Override> directoryOverrides(const std::vector<Contact>& users,
                                                                 const std::vector<nimbo::ContactUsersGroup>& groups,
                                                                 const bool& loaded, const bool& merged) {
    using Loaded = platform::state::AsyncValue<ContactList>;
    // The lambdas hold references to the arguments, so these must outlive the scope that uses the
    // overrides; a literal `true` for a flag would dangle. In return, a test can change a user or
    // a flag later and have it seen when the provider is next rebuilt.
    return {
        contactsProvider(ContactType::domainUsers).overrideWith([&](platform::state::Ref&) {
            return loaded ? Loaded::ofData(sharedList(users)) : Loaded{};
        }),
        userContactsByNameProvider.overrideWith([&](platform::state::Ref&) {
            std::vector<std::pair<std::string, Contact>> byName;
            for (const auto& user : users) {
                // The name is dereferenced, so once `merged` is true a listed user must have one.
                if (merged) byName.emplace_back(*user.name, user);
            }
            return contactsByNameOf(std::move(byName));
        }),
        domainUserContactGroupsProvider.overrideWith([&](platform::state::Ref&) {
            return platform::state::AsyncValue<UserGroupList>::ofData(sharedList(groups));
        }),
    };
}

inline std::shared_ptr<AuthorizationData> sessionOf(const std::string& userName,
                                                    const std::string& domainName = "example.test") {
    return std::make_shared<AuthorizationData>(AuthorizationData{
        .userName = userName, .userId = 7, .domainName = domainName, .isOperator = true});
}

class SubscriptionsFixture : public ::testing::Test {
protected:
    using Ref = platform::state::Ref;

    SubscriptionsFixture() { store_.openBox("user_subs"); }

    // Creates the scope at the first call and returns the same one afterwards. The recorders are
    // looked up through `this` when their provider is read, and the directory follows the members
    // by reference. `moreOverrides` is different: its entries are moved out here, so one added
    // after the first call has no effect.
    platform::state::Scope& scope() {
        if (!scope_) {
            auto overrides = hooks.overrides();
            overrides.push_back(subscriptionAccountProvider.overrideWith(
                [this](Ref&) -> std::shared_ptr<SubscriptionAccount> { return account; }));
            overrides.push_back(
                sipEventsHubProvider.overrideWith([this](Ref&) -> std::shared_ptr<SipEventsHub> { return hub; }));
            overrides.push_back(loadingIndicatorProvider.overrideWith(
                [this](Ref&) -> std::shared_ptr<LoadingIndicator> { return loading; }));
            for (auto& directory : directoryOverrides(users, groups, directoryLoaded, directoryMerged)) {
                overrides.push_back(std::move(directory));
            }
            for (auto& extra : moreOverrides) overrides.push_back(std::move(extra));
            scope_.emplace(std::move(overrides));
            scope_->set(authorizationDataProvider, sessionOf("101"));
        }
        return *scope_;
    }

    std::shared_ptr<BuddyStorageNotifier> storage(SipNotificationType type) {
        return scope().notifier(buddyStorageProvider(type));
    }
    BuddySet subscribed(SipNotificationType type) { return scope().read(buddyStorageProvider(type)); }
    store::Box& userSubs() { return store_.box("user_subs"); }

    // The error lines logged since the line at `from`.
    std::vector<std::string> errorsSince(std::size_t from) const {
        std::vector<std::string> errors;
        for (std::size_t i = from; i < log.lines.size(); ++i) {
            // Searching backwards from position 0 can match only at the start of the line, so "[E]
            // " inside a message does not count. A `from` at or past the end gives an empty list.
            if (log.lines[i].rfind("[E] ", 0) == 0) errors.push_back(log.lines[i]);
        }
        return errors;
    }

    test_support::RecordedLog log;
    test_support::HookFakes hooks;
    // The declaration order matters here: `calls` refers into `hooks`, and the recorders below are
    // built from `calls`.
    test_support::HookCalls& calls = hooks.calls;
    std::shared_ptr<RecordingAccount> account = std::make_shared<RecordingAccount>(calls);
    std::shared_ptr<RecordingHub> hub = std::make_shared<RecordingHub>(calls);
    std::shared_ptr<RecordingLoading> loading = std::make_shared<RecordingLoading>(calls);
    std::vector<Contact> users{domainUser(12, "102", "Ann"), domainUser(13, "103", "Bob")};
    bool directoryLoaded = true;
    // Whether the merged list of all directories holds the users yet.
    bool directoryMerged = true;
    std::vector<nimbo::ContactUsersGroup> groups;
    std::vector<platform::state::Override> moreOverrides;

private:
    store::TempFolder folder_;
    // Declared after the folder whose path it needs, so the store is also gone before the folder
    // is.
    store::BoxStore store_{folder_.path()};
    // The last member and therefore the first destroyed, while the store, the recorders and the
    // lists its overrides refer to still exist.
    std::optional<platform::state::Scope> scope_;
};

}  // namespace corvala
