#pragma once

// A screen over the real SIP core: kamailio as the PBX's registrar, the
// window's SIP controller, hub and call rules, user 101 of the domain
// 127.0.0.1 registered and signed in, and the main window's call-control
// port. Screens mounted here are driven with QTest; far ends are sipp runs.
// The hub's timers run on the virtual clock, the SIP traffic in real time;
// subscriptions go to kamailio's presence server.
// One core per process, so one story per test.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/sip_call_control.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "platform/overlays/alert_host.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "tests/app/hub/real_call_control.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/sipp.h"

namespace corvala {

class SipScreenFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    SipScreenFixture() {
        test_support::prepareProcessForScreens();
        test_support::awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        EXPECT_TRUE(test_support::waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        scope().notifier(appStateControllerProvider);
        scope().set(authorizationDataProvider,
                    std::make_shared<AuthorizationData>(AuthorizationData{.userName = "101", .domainName = domain}));
    }

    ~SipScreenFixture() override {
        screen.reset();
        window.reset();
        telvox::LibraryContext::close();
    }

    platform::state::Scope& scope() { return *window->scope; }

    // Shows the content as a whole window of that size, with its alerts.
    QWidget& mount(QWidget* content, QSize size) {
        screen = test_support::mountInWindow(content, size);
        platform::overlays::AlertHost::install(*screen);
        return *screen;
    }

    // sipp registered as `user`, answering the next call and awaiting its BYE.
    std::unique_ptr<test_support::Sipp> answeringAs(const std::string& user) {
        auto farEnd = std::make_unique<test_support::Sipp>(
            test_support::Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
        registerFarEnd(registrar, *farEnd, user);
        return farEnd;
    }

    // sipp calling 101 through the registrar; it waits for the answer and the BYE.
    std::unique_ptr<test_support::Sipp> callingIn() {
        return callingInThrough(registrar, media.port(), {.headers = "X-Info: screen"});
    }

    telvox::PjsipInvState stateOf(int callId) { return scope().read(callStateProvider(callId)).state; }
    // The id of the first call the rules list.
    std::optional<int> firstCall() {
        if (!test_support::waitUntil([&] { return !scope().read(callIdsProvider).empty(); })) return std::nullopt;
        return scope().read(callIdsProvider).front();
    }

    // The first call, once answered by `farEnd` (registered as `user`), hung up
    // here; the far end got the INVITE for `user` and the BYE.
    void hangUpOnceAnswered(test_support::Sipp& farEnd, const std::string& user) {
        const auto id = firstCall();
        ASSERT_TRUE(id);
        ASSERT_TRUE(test_support::waitUntil(
            [&] { return stateOf(*id) == telvox::PjsipInvState::pjsipInvStateConfirmed; }));
        scope().read(callControlPortProvider)->hangupCall(*id);
        ASSERT_TRUE(farEnd.passed()) << "it got the BYE: " << farEnd.output();
        EXPECT_TRUE(std::regex_search(farEnd.messages(), std::regex("INVITE sip:" + user + "@127\\.0\\.0\\.1[;: ]")))
            << farEnd.messages();
    }

    // A sipp registered as 102 running the scenario, dialled and answered:
    // the sipp, and the call once CONFIRMED (none when no call was listed).
    std::pair<std::unique_ptr<test_support::Sipp>, std::optional<int>> answeredBy102(const std::string& scenario) {
        auto party = std::make_unique<test_support::Sipp>(
            test_support::Sipp::Options(scenario).key("rtp_port", std::to_string(media.port())));
        registerFarEnd(registrar, *party, "102");
        dialDetails(scope(), CallDetails::unknown("102", domain), utils::DialOrigin::user);
        const auto id = firstCall();
        EXPECT_TRUE(id);
        if (id) {
            EXPECT_TRUE(test_support::waitUntil(
                [&] { return stateOf(*id) == telvox::PjsipInvState::pjsipInvStateConfirmed; }));
        }
        return {std::move(party), id};
    }

    const std::string domain = "127.0.0.1";
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    store::TempFolder documents;
    Console console;
    test_support::HookFakes hooks;
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    test_support::RtpSink media;
    std::optional<ControllerWindow> window{std::in_place, shippedDocumentsIn(documents.path()), [this] {
        auto handles = realCallControlOverrides(hooks);
        // As in the main window: subscriptions go out through the SIP controller.
        handles.push_back(subscriptionAccountProvider.overrideWith(
            [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
                return ref.read(sipControllerProvider);
            }));
        return handles;
    }()};
    // Ends before the scope it watches.
    std::unique_ptr<QWidget> screen;
};

}  // namespace corvala
