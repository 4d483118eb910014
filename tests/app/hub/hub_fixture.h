/*
 * Gives hub tests a ready state scope in which the outside world is replaced by fakes and
 * recorders. A test first puts settings into the box and fills extraOverrides, then calls scope(),
 * directly or through hub() or signIn(), which builds the scope from both. From there it drives
 * the hub by setting handles, calling the notifier or advancing the clock, and reads the results
 * from the recording fields. Resetting scope_ starts again with a new scope, but the boxes and the
 * recorders keep their contents.
 */
#pragma once

// The hub in a scope of its own: Settings over temporary boxes with the
// hub's environment, timers on a virtual clock, parts that record what the
// hub publishes and logs, recording web panels, and the directory's lists as the test
// sets them (loadedContacts, loadedContactGroups).

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/features/contacts/state/directory.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/hub_settings_environment.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_documents.h"
#include "platform/state/state.h"
#include "platform/virtual_scheduler.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/fake_call_control_port.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/fake_settings_ports.h"
#include "tests/support/recorded_log.h"

namespace corvala {

// Both cells start without data. Setting one through the scope passes through the overridden
// provider to the hub, so a test can play a finished load or a reload in progress.
inline const auto loadedContacts = platform::state::cell(platform::state::AsyncValue<ContactList>{});
inline const auto loadedContactGroups = platform::state::cell(platform::state::AsyncValue<ContactGroupList>{});

class HubFixture : public ::testing::Test {
protected:
    // The boxes are opened here because setSetting and settings() fetch them by name later.
    HubFixture() {
        store_.openBox("settings");
        store_.openBox("user_subs");
    }

    static std::shared_ptr<AuthorizationData> session(bool isOperator) {
        return std::make_shared<AuthorizationData>(AuthorizationData{
            .userName = "101", .userId = 7, .domainName = "example.test", .isOperator = isOperator});
    }

    // Writes to the box directly and not through Settings, which makes it usable before the scope
    // exists.
    void setSetting(const std::string& key, store::Value value) { store_.box("settings").put(key, std::move(value)); }

    // The scope, made on first use so that a test can choose settings first.
    platform::state::Scope& scope() {
        if (!scope_) {
            // The order of the list matters: hook fakes first, then the fixture's own overrides,
            // then the test's, which may name the same handles again.
            std::vector<platform::state::Override> overrides = hooks.overrides();
            overrides.insert(overrides.end(), {
                settingsProvider.overrideWith([this](platform::state::Ref& ref) { return settings(ref); }),
                allContactsProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(loadedContacts); }),
                allContactGroupsProvider.overrideWith(
                    [](platform::state::Ref& ref) { return ref.watch(loadedContactGroups); }),
                callControlPortProvider.overrideWith(
                    [this](platform::state::Ref&) -> std::shared_ptr<CallControlPort> { return controlPort; }),
                hubPartsProvider.overrideWith([this](platform::state::Ref&) {
                    return HubParts{.publishOperatorState =
                                        [this](const std::string& login, const std::string& state) {
                                            operatorStates.push_back(login + " " + state);
                                        },
                                    .publishQvtEvent =
                                        [this](const nlohmann::ordered_json& payload) { qvtEvents.push_back(payload); },
                                    .eventBusTeardown = [this] { ++teardowns; },
                                    .publishOwnPresence =
                                        [this](const telvox::PresenceStatus& status) { published.push_back(status); }};
                }),
            });
            overrides.insert(overrides.end(), extraOverrides.begin(), extraOverrides.end());
            scope_.emplace(std::move(overrides));
        }
        return *scope_;
    }
    AppStateNotifier& hub() { return *scope().notifier(appStateControllerProvider); }
    const AppState& state() { return hub().state(); }
    // Gives "(none)" when no presence is set, so a test can compare strings without checking the
    // optional first.
    std::string word() { return state().appPresence ? state().appPresence->statusText : "(none)"; }

    // The hub exists first, as in the main window.
    void signIn(bool isOperator) {
        // Creating the hub before the session lets it meet the sign-in as a change and not as its
        // starting state.
        hub();
        scope().set(authorizationDataProvider, session(isOperator));
    }
    void advance(std::chrono::milliseconds by) { clock.advance(by); }

    test_support::RecordedLog log;
    test_support::HookFakes hooks;
    platform::VirtualScheduler clock;
    // Declared after clock, which it refers to, so it is created later and destroyed earlier.
    platform::ScopedScheduler useClock{clock};
    // Further handles of the scope, given before its first use.
    std::vector<platform::state::Override> extraOverrides;
    std::vector<std::string> operatorStates;
    std::vector<nlohmann::ordered_json> qvtEvents;
    std::vector<telvox::PresenceStatus> published;
    // What the campaign machines ask of call control.
    test_support::CallLog controlRequests;
    // Must follow controlRequests, which it writes to. The same port serves each scope a test
    // builds.
    std::shared_ptr<test_support::FakeCallControlPort> controlPort =
        std::make_shared<test_support::FakeCallControlPort>(controlRequests);
    int teardowns = 0;
    std::optional<platform::state::Scope> scope_;

private:
    // Runs when settingsProvider is built, so the account document is loaded from the box as the
    // test has filled it by then. Lines that Settings logs are discarded.
    std::shared_ptr<Settings> settings(platform::state::Ref& ref) {
        return std::make_shared<Settings>(Settings::Dependencies{
            .settings = store_.box("settings"),
            .userSubs = store_.box("user_subs"),
            .accountConfig = std::make_shared<ConfigDocument>(
                loadAccountDocument(CORVALA_ASSET_DIR, store_.box("settings"))),
            .engine = std::make_shared<test_support::FakeEngine>(calls_),
            .environment = std::make_shared<HubSettingsEnvironment>(ref),
            .log = [](LogLevel, std::string_view) {}});
    }

    store::TempFolder folder_;
    // Needs folder_ declared before it, since its path is taken during construction.
    store::BoxStore store_{folder_.path()};
    // Collects what Settings asks of the engine, apart from controlRequests.
    test_support::CallLog calls_;
};

}  // namespace corvala
