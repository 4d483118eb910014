// The subscriptions over the real SIP core registered at kamailio: sipp
// serves each event package and kamailio's presence server the presence.
// One core per process, so one story per test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/calls/state/operator_calls.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/services/sip/sip_state.h"
#include "subscriptions_fixture.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"

using namespace test_support;

namespace corvala {
namespace {

using enum SipNotificationType;
using test_support::Kamailio;
using test_support::Sipp;
using test_support::waitUntil;

const std::string domain = "127.0.0.1";

// The entity is fixed to 102, so the document can only describe the line of `users[0]`. The state
// goes in as written: "Confirmed" is expected to come out as ContactBLF::confirmed.
std::string dialogInfo(const std::string& state) {
    return R"(<?xml version="1.0"?><dialog-info xmlns="urn:ietf:params:xml:ns:dialog-info" version="1" state="full" )"
           R"(entity="sip:102@127.0.0.1"><dialog id="d1"><state>)" +
           state + "</state></dialog></dialog-info>";
}

// An event server of one subscription that sends `body` in its NOTIFY.
Sipp::Options notifier(const std::string& body) {
    // The content type is text/plain for the dialog XML as well, so these tests expect the state
    // to be reached without an XML type.
    return Sipp::Options("subscribe_uas").key("content_type", "text/plain").key("body", body);
}

// Counts request lines only: "SUBSCRIBE sip:" matches neither "CSeq: 1 SUBSCRIBE" nor a method
// list in an Allow header. Ending a subscription also sends a SUBSCRIBE in SIP, so a count of
// first requests has to be taken from a trace read before that.
std::size_t subscribesIn(const std::string& trace) {
    std::size_t count = 0;
    for (std::size_t at = trace.find("SUBSCRIBE sip:"); at != std::string::npos; at = trace.find("SUBSCRIBE sip:", at + 1)) {
        ++count;
    }
    return count;
}

// Runs the subscription state against a real core. `window` owns the scope and the boxes and gives
// access to the controller; the constructor brings the account to the registered state before a
// test body starts, and the destructor takes the core down before the library.
class SubscriptionsWireTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    SubscriptionsWireTest() {
        test_support::awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        // Subscriptions need an active account, so the test body must not start earlier. An ASSERT
        // cannot return from a constructor; after a failed EXPECT the body still runs.
        EXPECT_TRUE(waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        scope().set(authorizationDataProvider, sessionOf("101", domain));
    }

    ~SubscriptionsWireTest() override {
        // Emptied by hand because members are destroyed only after this body, which would be after
        // the library context has been closed.
        window.reset();
        telvox::LibraryContext::close();
    }

    platform::state::Scope& scope() { return *window->scope; }
    std::shared_ptr<BuddyStorageNotifier> storage(SipNotificationType type) {
        return scope().notifier(buddyStorageProvider(type));
    }
    store::Box& userSubs() { return window->boxes->box("user_subs"); }

    // What the app-state hub installs, on a ref that lives as long as the scope.
    void installRestore() {
        const auto host = platform::state::derived([this](platform::state::Ref& ref) {
            installSubscriptionRestore(ref, userSubs());
            return true;
        });
        // The read is what runs the function above and so installs the restore; defining the
        // derived value alone does nothing.
        scope().read(host);
        restoreHost_.emplace(host);
    }

    store::TempFolder documents;
    HookFakes hooks;
    Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    std::vector<Contact> users{domainUser(12, "102", "Ann", domain), domainUser(13, "103", "Bob", domain)};
    std::vector<nimbo::ContactUsersGroup> groups{nimbo::ContactUsersGroup{.id = 1, .name = "Sales"}};
    bool directoryLoaded = true;
    // Declared after the documents folder, the hooks and the directory data, since its initialiser
    // uses them and its overrides keep references to them. `directoryLoaded` serves as both flags,
    // so the directory and the merged list appear together.
    std::optional<ControllerWindow> window{std::in_place, shippedDocumentsIn(documents.path()), [this] {
                                               auto handles = hooks.overrides();
                                               for (auto& o : directoryOverrides(users, groups, directoryLoaded, directoryLoaded)) {
                                                   handles.push_back(std::move(o));
                                               }
                                               // The real controller takes the place of a recording
                                               // account, so a subscribe request goes out on the
                                               // wire.
                                               handles.push_back(subscriptionAccountProvider.overrideWith(
                                                   [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
                                                       return ref.read(sipControllerProvider);
                                                   }));
                                               return handles;
                                           }()};

private:
    std::optional<platform::state::DerivedHandle<bool>> restoreHost_;
};

TEST_F(SubscriptionsWireTest, EachPackageIsSubscribedOnceWithItsEventAndItsNotifyReachesTheState) {
    // The group the bodies below name: a queue length of 3 for group 7, the only group here, must
    // give a sum of 3.
    scope().set(userGroupsProvider, sharedList(std::vector{nimbo::ContactUsersGroup{.id = 7}}));
    scope().notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
    const auto paged = [this](const std::string& script) {
        // The script is captured by value because the check runs long after paged() has returned.
        // Demanding exactly one match also catches a script that was run twice before the check.
        return [this, script] {
            return std::ranges::count(hooks.calls, "executeJavaScript(account, " + script + ")") == 1;
        };
    };
    struct Case {
        SipNotificationType type;
        std::string event;
        std::string body;
        std::function<bool()> reached;
    };
    // The bodies are not always strict JSON: `{action: "add", group_id: 7}` has bare keys and must
    // reach the page as `{"action":"add","group_id":7}`. For operator messages the body "new" is
    // not passed on to the page.
    const std::vector<Case> cases{
        {queueState, "x-queuestatus", "{group_id: 7, qlength: 3}",
         [this] { return scope().read(operatorGroupQueuesSumProvider) == 3; }},
        {lostCalls, "x-lostcalls", "{action: \"add\", group_id: 7}",
         paged("window.postMessage({type:'missed_call', message: {\"action\":\"add\",\"group_id\":7}})")},
        {operatorMessages, "x-operatormessages", "new", paged("window.postMessage({type:'new_operator_message'})")},
        {dialog, "dialog", dialogInfo("Confirmed"),
         [this] { return scope().read(contactBLFProvider(users[0])) == ContactBLF::confirmed; }},
    };
    for (const Case& c : cases) {
        Sipp server(notifier(c.body));
        // Operator packages name the server; a line, the user registered there.
        std::string uri = "127.0.0.1:" + std::to_string(server.port());
        if (c.type == dialog) {
            registerFarEnd(registrar, server);
            uri = "102@" + domain;
        }
        storage(c.type)->buddyAction(uri, true);
        storage(c.type)->buddyAction(uri, true);
        EXPECT_TRUE(waitUntil(c.reached)) << c.event;
        ASSERT_TRUE(server.passed()) << server.output();
        const std::string trace = server.messages();
        // The line end is part of the search, so the header must hold exactly this event: "dialog"
        // followed by a parameter or a longer name would not match.
        EXPECT_NE(trace.find("Event: " + c.event + "\r\n"), std::string::npos) << trace;
        EXPECT_EQ(subscribesIn(trace), 1u) << c.event << ": a repeated address sends no second SUBSCRIBE";
        storage(c.type)->buddyAction(uri, false);
        // Read without waiting, so the address must leave the set within the call itself and not
        // when the server answers.
        EXPECT_EQ(scope().read(buddyStorageProvider(c.type)), BuddySet{}) << c.event;
    }
}

TEST_F(SubscriptionsWireTest, AStartRestoresTheStoredSubscriptionsWhosePresenceAndLineReachTheContacts) {
    // Published and finished before anything subscribes, so the presence server already has a
    // state for 103; the 3600 seconds keep it from expiring during the test.
    Sipp published(Sipp::Options("publish_uac")
                       .to(registrar.address())
                       .fill("user", "103")
                       .fill("domain", domain)
                       .fill("headers", "Expires: 3600")
                       .fill("note", "OP_BREAK"));
    ASSERT_TRUE(published.passed()) << published.output();
    Sipp line(notifier(dialogInfo("Confirmed")));
    registerFarEnd(registrar, line);
    userSubs().put("101@127.0.0.1_presence", store::Value(store::Value::TextList{"sip:103@127.0.0.1"}));
    userSubs().put("101@127.0.0.1_dialog", store::Value(store::Value::TextList{"sip:102@127.0.0.1"}));

    installRestore();
    scope().invalidate(contactsProvider(ContactType::domainUsers));  // loaded again: restored again, sent once
    EXPECT_TRUE(waitUntil([&] { return scope().read(contactPresenceProvider(users[1])) == nimbo::UserState::opBreak; }))
        << registrar.log();
    EXPECT_TRUE(waitUntil([&] { return scope().read(contactBLFProvider(users[0])) == ContactBLF::confirmed; }));
    ASSERT_TRUE(line.passed()) << line.output();
    EXPECT_EQ(subscribesIn(line.messages()), 1u);
    EXPECT_EQ(scope().read(buddyStorageProvider(presence)), BuddySet{"sip:103@127.0.0.1"});

    // The same call switches the contact on and then off again. It adds 102 without a scheme,
    // while the restored 103 keeps its "sip:" as stored and must survive both calls.
    storage(presence)->changeContactSubState(users[0]);
    // The parentheses keep the comma inside the braces from being taken as a separator of macro
    // arguments.
    EXPECT_EQ(scope().read(buddyStorageProvider(presence)), (BuddySet{"102@127.0.0.1", "sip:103@127.0.0.1"}));
    storage(presence)->changeContactSubState(users[0]);
    EXPECT_EQ(scope().read(buddyStorageProvider(presence)), BuddySet{"sip:103@127.0.0.1"});
}

TEST_F(SubscriptionsWireTest, MessagesFromAKnownUserReachItsChatOrTheTransfers) {
    struct Case {
        std::string contentType;
        std::string body;
        std::string reached;
    };
    // sipp ends every body with CRLF; the body is handed on as received.
    const std::vector<Case> cases{
        {"text/plain", "Hello, Bob", "newChatMessage(12, Hello, Bob\r\n)"},
        {"application/file-transfer", "<file-transfer/>", "incomingTransferMessage(102, <file-transfer/>\r\n)"},
    };
    for (const Case& c : cases) {
        sendMessageThrough(registrar, c.contentType, c.body);
        // `hooks.calls` keeps growing over the cases, but the expected texts differ, so a count of
        // one holds for each.
        EXPECT_TRUE(waitUntil([&] { return std::ranges::count(hooks.calls, c.reached) == 1; }))
            << testing::PrintToString(hooks.calls);
    }
}

}  // namespace
}  // namespace corvala
