// The own presence on the wire: the hub over the SIP controller with the real
// SIP core, registered at kamailio, whose presence server logs the PIDF
// document of every PUBLISH it receives. The hub's timers run on the
// virtual clock; the peers on real time.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/hub/app_state_notifier.h"
#include "app/hub/main_window_hub.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"

namespace corvala {
namespace {

using std::chrono::milliseconds;
using test_support::Kamailio;
using test_support::waitUntil;


// The note word of each PUBLISH with a presence document the server
// received, in the order received.
std::vector<std::string> publishedNotes(const Kamailio& server) {
    // The part before the note cannot cross a closing bracket, so a document without a note never
    // borrows the note of the next one in the log.
    static const std::regex publication(R"(PUBLISH received for \S+ with body \[[^\]]*?<note>([^<]*)</note>)");
    // Kept in a variable because the iterator points into this text while it runs.
    const std::string log = server.log();
    std::vector<std::string> notes;
    for (std::sregex_iterator it(log.begin(), log.end(), publication), end; it != end; ++it) {
        notes.push_back((*it)[1]);
    }
    return notes;
}

class PublishWireTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    // The window's scope uses the SIP library, so it has to be gone before the library closes.
    ~PublishWireTest() override {
        window.reset();
        telvox::LibraryContext::close();
    }

    // The order matters: the virtual clock is installed before the window is built, so the hub's
    // timers land on it, and it is removed only after the window has gone.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    store::TempFolder documents;
    std::optional<ControllerWindow> window{
        std::in_place, shippedDocumentsIn(documents.path()),
        std::vector<platform::state::Override>{hubPartsProvider.overrideWith(
            [](platform::state::Ref& ref) { return mainWindowHubParts(ref, nullptr); })}};
};

TEST_F(PublishWireTest, ABreakAfterRingingReachesTheServerTwiceHalfASecondApart) {
    Kamailio server("registrar.cfg", {{"PASSWORD", kPassword}});
    platform::state::Scope& scope = *window->scope;
    test_support::awaitTask(window->controller().initSipCore());
    std::optional<SipRegStatus> registration;
    const auto listening = scope.listen(sipRegStatusProvider, [&](const std::optional<SipRegStatus>& status) {
        registration = status;
    });
    window->registerAccountAt(server.address(), kPassword);
    // Waits for any status, not just a good one, so that a refused registration fails below with
    // its reason instead of running into the timeout.
    ASSERT_TRUE(waitUntil([&] { return registration.has_value(); }));
    ASSERT_EQ(registration->param.code, telvox::PjsipStatusCode::pjsipScOk) << registration->param.reason;

    AppStateNotifier& hub = *scope.notifier(appStateControllerProvider);
    scope.set(authorizationDataProvider,
              std::make_shared<AuthorizationData>(AuthorizationData{
                  .userName = "101", .userId = 7, .domainName = "127.0.0.1", .isOperator = true}));
    hub.readyToRecieveCalls();
    // The first publication has to arrive before the next change, which fixes the order of the
    // notes compared below.
    ASSERT_TRUE(waitUntil([&] { return publishedNotes(server).size() == 1; })) << server.log();

    hub.updatePresence(AppPresence{.statusText = "op_alerting"});
    hub.updatePresence(opBreakPresence());
    // The virtual clock has not moved since the break, so its repeat cannot be among these three.
    ASSERT_TRUE(waitUntil([&] { return publishedNotes(server).size() >= 3; })) << server.log();
    EXPECT_EQ(publishedNotes(server), (std::vector<std::string>{"Online", "op_alerting", "op_break"}));

    // Moves the hub's clock by exactly the repeat's delay. The PUBLISH itself travels in real
    // time, so the server's log is polled again.
    clock.advance(OwnPresencePublication::repeatAfterBreak);
    ASSERT_TRUE(waitUntil([&] { return publishedNotes(server).size() >= 4; })) << server.log();
    EXPECT_EQ(publishedNotes(server), (std::vector<std::string>{"Online", "op_alerting", "op_break", "op_break"}));
}

}  // namespace
}  // namespace corvala
