// NOTIFY bodies of every package and incoming MESSAGEs, as the SIP controller
// hands them over, and the forced sign-out against the fake PBX.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/features/calls/state/operator_calls.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/sign_in_flags.h"
#include "nimbo_api/client/api_log.h"
#include "platform/virtual_scheduler.h"
#include "subscriptions_fixture.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/suite_pbx.h"

using namespace test_support;

namespace corvala {
namespace {

using testing::ElementsAre;

// Puts the state into the body as it stands, so a test chooses its letter case. The entity is
// fixed at 102, which does not matter to the tests that notify for another address: the line is
// looked up by the address of the subscription. The trailing line break belongs to the body.
std::string dialogInfo(const std::string& state) {
    return R"(<?xml version="1.0"?><dialog-info xmlns="urn:ietf:params:xml:ns:dialog-info" version="1" state="full" )"
           R"(entity="sip:102@example.test"><dialog id="d1"><state>)" +
           state + "</state></dialog></dialog-info>\r\n";
}

// The basic status is open in every body, so the note alone makes the difference between one
// presence and another. Neither argument is escaped, which lets a test put a line break into the
// note.
std::string pidf(const std::string& entity, const std::string& note) {
    return R"(<?xml version="1.0"?><presence xmlns="urn:ietf:params:xml:ns:pidf" entity=")" + entity +
           R"("><tuple id="t"><status><basic>open</basic></status><note>)" + note + "</note></tuple></presence>\r\n";
}

class SipEventsTest : public SubscriptionsFixture {
protected:
    // The address is that of the subscription, not of anyone named in the body. The default has no
    // user part and suits the events that concern the whole domain, such as queue status and lost
    // calls.
    void notify(const std::string& event, const std::string& body, const std::string& uri = "example.test") {
        telvox::BuddyInfo buddy;
        buddy.uri = uri;
        buddy.event = event;
        handleBuddyNotify(ref(), buddy, telvox::OnBuddyNotifyParam{body});
    }
    void message(const std::string& from, const std::string& contentType, const std::string& body) {
        telvox::OnInstantMessageParam param;
        param.fromUri = from;
        param.contentType = contentType;
        param.msgBody = body;
        handleInstantMessage(ref(), param);
    }
    // The calls reach the state through a ref, as the controller's.
    Ref& ref() {
        if (!ref_) {
            const auto holder = platform::state::derived([this](Ref& r) {
                ref_ = &r;
                return true;
            });
            scope().read(holder);
            holder_.emplace(holder);
        }
        return *ref_;
    }
    ContactBLF lineOf(const Contact& contact) { return scope().read(contactBLFProvider(contact)); }
    nimbo::UserState presenceOf(const Contact& contact) { return scope().read(contactPresenceProvider(contact)); }
    // The page scripts that the tests expect are addressed to the account panel, so one has to be
    // open first. Tests that check the recorded calls clear them after this, to leave out anything
    // that opening the panel records.
    void openAccountPanel() { scope().notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt); }

private:
    Ref* ref_ = nullptr;
    std::optional<platform::state::DerivedHandle<bool>> holder_;
};

TEST_F(SipEventsTest, DialogAndPresenceBodiesSetTheLineAndPresenceOfTheDomainUser) {
    const Contact& ann = users[0];
    const Contact& bob = users[1];
    // The state is matched without regard to letter case, as is the OP_BREAK note further down.
    // The address may come with or without "sip:". A state of early leaves the line terminated,
    // although it was confirmed a moment before.
    notify("dialog", dialogInfo("Confirmed"), "sip:102@example.test");
    EXPECT_EQ(lineOf(ann), ContactBLF::confirmed);
    notify("dialog", dialogInfo("early"), "102@example.test");
    EXPECT_EQ(lineOf(ann), ContactBLF::terminated);
    notify("presence", pidf("sip:103@example.test", "OP_BREAK"), "sip:103@example.test");
    EXPECT_EQ(presenceOf(bob), nimbo::UserState::opBreak);

    // No user has the number 199, and the directory is loaded, so the miss is worth one error
    // line. Counting the lines beforehand keeps earlier output out of the comparison.
    const std::size_t logged = log.lines.size();
    notify("dialog", dialogInfo("confirmed"), "sip:199@example.test");
    EXPECT_THAT(errorsSince(logged), ElementsAre("[E] dialog_callback: could not find 199"));
}

// The subscription says whose presence arrives; a body about someone else
// (a PBX's slip, or a forged NOTIFY) changes nobody.
TEST_F(SipEventsTest, PresenceChangesTheContactSubscribedToAndNotOneTheBodyNames) {
    const Contact& ann = users[0];
    const Contact& bob = users[1];
    struct Case {
        std::string subscription;
        std::string entity;
        nimbo::UserState ann, bob;
        std::vector<std::string> errors;
    };
    // The first two rows differ in scheme only: "sip:", "pres:" and a bare address all name 102,
    // so ann goes on a break. In the third the subscription is to 102 and the body is about 103,
    // so both stay offline and one error names the two addresses.
    const Case cases[] = {
        {"sip:102@example.test", "sip:102@example.test", nimbo::UserState::opBreak, nimbo::UserState::offline, {}},
        {"102@example.test", "pres:102@example.test", nimbo::UserState::opBreak, nimbo::UserState::offline, {}},
        {"sip:102@example.test", "sip:103@example.test", nimbo::UserState::offline, nimbo::UserState::offline,
         {"[E] presence_callback: ignored a body about sip:103@example.test from the subscription to "
          "sip:102@example.test"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subscription + " " + c.entity);
        // Earlier rows leave ann on a break, so both contacts are put back to offline; otherwise
        // the third row would fail on what the first two had set.
        for (const Contact& contact : {ann, bob}) setContactPresence(scope(), contact, nimbo::UserState::offline);
        const std::size_t logged = log.lines.size();
        notify("presence", pidf(c.entity, "op_break"), c.subscription);
        EXPECT_EQ(presenceOf(ann), c.ann);
        EXPECT_EQ(presenceOf(bob), c.bob);
        EXPECT_EQ(errorsSince(logged), c.errors);
    }
}

// Presence bodies come by the thousand into logs that every level writes:
// the error level gets none, and no line holds the body's line breaks.
TEST_F(SipEventsTest, PresenceIsLoggedAsAShortDebugLine) {
    const std::size_t logged = log.lines.size();
    notify("presence", pidf("sip:102@example.test", "op_break\r\nbusy"), "sip:102@example.test");
    // Copies the lines written since the count was taken, at whatever level, so that the loop at
    // the end can look for raw line breaks in each of them.
    const std::vector<std::string> lines(log.lines.begin() + static_cast<std::ptrdiff_t>(logged), log.lines.end());
    EXPECT_TRUE(errorsSince(logged).empty());
    // XML reads the note's "\r\n" as "\n".
    EXPECT_THAT(lines, testing::Contains("[D] presence_callback: received op_break\\nbusy for sip:102@example.test "
                                         "from sip:102@example.test"));
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
}

// The same lookup that reports an unknown number in a loaded directory stays silent here, since a
// user who is missing so early may still arrive. Counting errors from 0 covers the whole test.
TEST_F(SipEventsTest, BeforeTheDirectoryHasLoadedNobodyIsFoundAndNothingIsLogged) {
    directoryLoaded = false;
    notify("dialog", dialogInfo("confirmed"), "sip:102@example.test");
    EXPECT_EQ(lineOf(users[0]), ContactBLF::terminated);
    EXPECT_TRUE(errorsSince(0).empty());
}

// The subscriptions are restored as soon as the domain users have loaded,
// and their first notifications may come before the other directories have.
TEST_F(SipEventsTest, ANotificationBeforeTheMergedDirectoryFindsTheLoadedDomainUser) {
    // Holds back the merged directory but not the domain users, so the lookup has to work from the
    // users alone.
    directoryMerged = false;
    notify("presence", pidf("sip:103@example.test", "busy"), "sip:103@example.test");
    EXPECT_EQ(presenceOf(users[1]), nimbo::UserState::busy);
    notify("dialog", dialogInfo("confirmed"), "sip:102@example.test");
    EXPECT_EQ(lineOf(users[0]), ContactBLF::confirmed);
    EXPECT_TRUE(errorsSince(0).empty());
}

TEST_F(SipEventsTest, QueueStatusWithBareOrQuotedKeysCountsForTheUsersGroup) {
    scope().set(userGroupsProvider, sharedList(std::vector{nimbo::ContactUsersGroup{.id = 7}}));
    for (const std::string body : {"{group_id: 7, qlength: 3}\r\n", R"({"group_id": 7, "qlength": 3})"}) {
        // Both bodies lead to a sum of 3, so without clearing, the second would pass on the result
        // of the first.
        scope().notifier(operatorGroupQueuesSumProvider)->clear();
        notify("x-queuestatus", body);
        EXPECT_EQ(scope().read(operatorGroupQueuesSumProvider), 3) << body;
    }
}

TEST_F(SipEventsTest, PageMessagesReachTheAccountPanelAndLostCallsOnlyAsJson) {
    openAccountPanel();
    // The lost call is read and written out again before it reaches the page, so the bare keys
    // come back quoted: action becomes "action". The third body goes on after its first object,
    // does not read as one value and runs no script. The body "new" of the operator message is not
    // passed on at all.
    calls.clear();
    notify("x-operatormessages", "new");
    notify("x-lostcalls", "{action:\"add\", group_id:7, from:\"+7 'x' </script>\"}\r\n");
    notify("x-lostcalls", "{a: 1}); alert(document.cookie); ({b: 2}");
    EXPECT_THAT(calls, ElementsAre("executeJavaScript(account, window.postMessage({type:'new_operator_message'}))",
                                   "executeJavaScript(account, window.postMessage({type:'missed_call', message: "
                                   "{\"action\":\"add\",\"group_id\":7,\"from\":\"+7 'x' </script>\"}}))"));
}

TEST_F(SipEventsTest, AnOversizedOrMalformedBodyLogsOneLineAndChangesNothing) {
    openAccountPanel();
    scope().set(userGroupsProvider, sharedList(std::vector{nimbo::ContactUsersGroup{.id = 7}}));
    calls.clear();
    // A little over 1 MiB: 1,048,576 letters and the markup around them. The first row below
    // checks the reported size against the real length of this string.
    const std::string huge = "<presence entity=\"sip:102@example.test\"><note>" + std::string(1 << 20, 'x') + "</note>";
    struct Case {
        std::string event;
        std::string body;
        std::string error;  // the start of the one error line
    };
    // Three kinds of refusal, with one error line apiece: bodies too large to be read, dialog
    // bodies without a usable state, and queue or lost call bodies that do not parse or hold the
    // wrong type. A qlength of "3" in quotes is refused, since a number is required.
    const Case cases[] = {
        {"presence", huge, "[E] notify event: a body of " + std::to_string(huge.size()) +
                         " bytes from example.test is too large to read"},
        {"dialog", huge, "[E] notify event: a body of"},
        {"x-lostcalls", "{a: " + std::string(1 << 20, '1') + "}", "[E] notify event: a body of"},
        {"dialog", "<dialog-info><state>confirmed</dialog-info>", "[E] could not find dialog state in "},
        {"dialog", "<dialog-info><dialog/></dialog-info>", "[E] could not find dialog state in "},
        {"x-queuestatus", "{group_id: 7, qlength: }", "[E] notify event: could not read queue status "},
        {"x-queuestatus", "{group_id: 7, qlength: \"3\"}", "[E] notify event: could not read queue status "},
        {"x-lostcalls", "{", "[E] notify event: could not read lost calls "},
    };
    for (const Case& c : cases) {
        const std::size_t logged = log.lines.size();
        notify(c.event, c.body);
        const auto errors = errorsSince(logged);
        ASSERT_EQ(errors.size(), 1u) << c.event << " " << c.body.substr(0, 60);
        EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error);
    }
    const std::size_t logged = log.lines.size();
    // The first body closes presence while note is still open, the second names no entity. Both
    // count as unparsable, so a presence body without an entity is not taken to be about the
    // subscribed address.
    notify("presence", "<presence entity=\"sip:102@example.test\"><note>op_break</presence>");
    notify("presence", "<presence><note>op_break</note></presence>");
    const auto errors = errorsSince(logged);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("[E] presence_callback: could not parse presence message ", 0), 0u);
    EXPECT_EQ(errors[1].rfind("[E] presence_callback: could not parse presence message ", 0), 0u);
    // Checked after all the bodies together: no script ran, and the line, the presence and the
    // queue sum still have the values they had before the first one.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(lineOf(users[0]), ContactBLF::terminated);
    EXPECT_EQ(presenceOf(users[0]), nimbo::UserState::offline);
    EXPECT_EQ(scope().read(operatorGroupQueuesSumProvider), 0);
}

// A peer's NOTIFY or MESSAGE is as large as the engine lets through and holds
// terminal commands; the lines that quote it are short and hold none.
TEST_F(SipEventsTest, EveryLineQuotingAHostileBodyIsShortAndPrintable) {
    openAccountPanel();
    const std::string hostile = "\x1b[2J\x1b]0;pwned\x07\xe2\x80\xae" + std::string(60 * 1024, 'x');
    const std::size_t logged = log.lines.size();
    // The same body goes through the events and message types in turn, because each may quote it
    // in a log line of its own.
    for (const char* event : {"presence", "dialog", "x-lostcalls", "x-queuestatus", "x-operatormessages", "x-other"}) {
        notify(event, hostile, "sip:102@example.test");
    }
    for (const char* type : {"text/plain", "application/file-transfer", "application/json"}) {
        message("sip:102@example.test", type, hostile);
    }
    // Without this the loop below would pass when nothing at all had been logged.
    ASSERT_GT(log.lines.size(), logged);
    for (auto line = log.lines.begin() + static_cast<std::ptrdiff_t>(logged); line != log.lines.end(); ++line) {
        // The body is over 60 KB, so a line below 600 bytes can hold just a short piece of it.
        EXPECT_LT(line->size(), 600u) << line->substr(0, 200);
        EXPECT_EQ(line->find_first_of("\x1b\x07"), std::string::npos) << line->substr(0, 200);
        EXPECT_EQ(line->find("\xe2\x80\xae"), std::string::npos) << line->substr(0, 200);
    }
}

// Bodies made to exhaust the stack (the lost calls are written again for the
// page, and every copy or dump of a value recurses once per level) are refused
// in one line each, and the next body is read.
TEST_F(SipEventsTest, BodiesNestedTooDeepAreRefusedInOneLineAndTheNextIsRead) {
    openAccountPanel();
    // The length is twice the levels plus 5, for "{a: " and "}". So 100,000 levels make the
    // 200,005 bytes named in the first error and are refused for their size, while 30,000 levels
    // make 60,005 bytes, pass that check and are refused on reading.
    const auto nested = [](std::size_t levels) { return "{a: " + std::string(levels, '[') + std::string(levels, ']') + "}"; };
    const struct {
        const char* event;
        std::string body;
        std::string error;  // the start of the one error line
    } cases[] = {
        {"x-lostcalls", nested(100'000), "[E] notify event: a body of 200005 bytes"},
        {"x-lostcalls", nested(30'000), "[E] notify event: could not read lost calls {a: [[["},
        {"x-queuestatus", nested(30'000), "[E] notify event: could not read queue status {a: [[["},
    };
    for (const auto& c : cases) {
        calls.clear();
        const std::size_t logged = log.lines.size();
        notify(c.event, c.body);
        const auto errors = errorsSince(logged);
        ASSERT_EQ(errors.size(), 1u) << c.event << " " << c.body.size();
        EXPECT_EQ(errors[0].substr(0, c.error.size()), c.error);
        // An ordinary body straight after the refused one must still reach the page. As the calls
        // were cleared at the start of the round, finding this single script also shows that the
        // nested body ran none.
        notify("x-lostcalls", "{a: [1]}");
        EXPECT_THAT(calls, ElementsAre("executeJavaScript(account, window.postMessage({type:'missed_call', message: "
                                       "{\"a\":[1]}}))"));
    }
}

// A message of someone outside the domain reaches no rule, chat or transfer.
TEST_F(SipEventsTest, MessagesGoToTheChatOrTheTransfersAndAnEmptyOneEndsTheAfterCallWork) {
    struct Case {
        std::string presence;
        std::string from;
        std::string contentType;
        std::string body;
        HookCalls expected;
    };
    // A sender counts as a colleague when the address itself is a known user of the domain: 199,
    // another host, a longer host that begins with ours, and a port after the host all fail. A
    // body of blanks and a line break counts as empty, and after-call work then ends even under
    // the file transfer type. Text that is not empty goes to the chat in either state.
    const Case cases[] = {
        {"Online", R"("Ann" <sip:102@example.test>)", "text/plain", "hello", {"newChatMessage(12, hello)"}},
        {"Online", "sip:199@example.test", "text/plain", "hello", {}},
        // A display name does not make a user of another domain one of ours.
        {"Online", R"("Ann" <sip:102@other.example>)", "text/plain", "hello", {}},
        {"Online", R"("Ann" <sip:102@other.example>)", "application/file-transfer", "<file/>", {}},
        {"Online", "<sip:102@example.test.other.example>", "application/file-transfer", "<file/>", {}},
        {"Online", "sip:102@example.test", "application/file-transfer", "<file/>",
         {"incomingTransferMessage(102, <file/>)"}},
        {"Online", "sip:102@example.test", "application/json", "{}", {}},
        {"op_aftercall", "sip:102@example.test", "application/file-transfer", " \r\n", {"setOnline()"}},
        {"op_aftercall", "sip:102@example.test", "text/plain", "hello", {"newChatMessage(12, hello)"}},
        // Only a colleague's empty message ends the after-call work.
        {"op_aftercall", "sip:x@evil.example", "text/plain", "", {}},
        {"op_aftercall", R"("Ann" <sip:102@evil.example>)", "text/plain", "", {}},
        {"op_aftercall", "<sip:102@example.test:5099>", "text/plain", "", {}},
    };
    for (const Case& c : cases) {
        // The presence decides what an empty message means, so it is set anew for each row before
        // the message arrives.
        hub->current = AppPresence{.statusText = c.presence};
        calls.clear();
        message(c.from, c.contentType, c.body);
        EXPECT_EQ(calls, c.expected) << c.presence << " " << c.from << " " << c.contentType;
    }
}

// A registration taken over elsewhere signs the user out at the PBX and here.
class ForcedSignOutTest : public SipEventsTest {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    static inline peers::FakePbx* pbx_ = nullptr;
    platform::VirtualScheduler clock_{platform::WallClock::now()};
    platform::ScopedScheduler useClock_{clock_};
};

TEST_F(ForcedSignOutTest, RegDuplicateDeletesTheServerSessionThenSignsOutAlsoWhenTheDeleteFails) {
    // The first round has no status and leaves the PBX to its normal reply; the second scripts a
    // 500 for the DELETE. The expected calls are the same in both, so a failed delete must not
    // stop the sign-out.
    for (const std::optional<int> status : {std::optional<int>(), std::optional<int>(500)}) {
        // The PBX outlasts the round, so the second would otherwise also count the DELETE of the
        // first.
        pbx_->clearRules();
        pbx_->clearRequests();
        if (status) {
            peers::fake_pbx::ScriptRule failing;
            failing.method = "DELETE";
            failing.path = "/webapi/auth";
            failing.status = status;
            pbx_->addRule(failing);
        }
        scope().set(endpointProvider, pbx_->endpoint());
        // The first round leaves the operator's address here. Without the reset, the check after
        // the notification could pass in the second round on that old value.
        scope().set(isUnregTrownProvider, std::nullopt);
        test_support::signInToPbx(scope(), peers::FakePbx::kOperator);
        calls.clear();

        notify("presence", "reg-duplicate\r\n");
        EXPECT_EQ(scope().read(isUnregTrownProvider), "operator@demo.pbx.test") << "the line end is no part of it";
        // A repeat while the sign-out is under way must add nothing: the calls below list one
        // logout and the requests one DELETE.
        notify("presence", "reg-duplicate");
        // The sign-out talks to the PBX and ends later than the notification returns. The
        // dismissal is its last recorded step, so the test waits for that before comparing the
        // order.
        ASSERT_TRUE(test_support::waitUntil([&] { return !calls.empty() && calls.back() == "dismiss()"; }))
            << testing::PrintToString(calls);
        EXPECT_THAT(calls, ElementsAre("show(Loading...)", "logout()", "dismiss()")) << "once, in this order";
        std::vector<std::string> deletes;
        for (const auto& request : pbx_->requests()) {
            if (request.method == "DELETE") deletes.push_back(request.path);
        }
        EXPECT_THAT(deletes, ElementsAre("/webapi/auth"));
    }
}

}  // namespace
}  // namespace corvala
