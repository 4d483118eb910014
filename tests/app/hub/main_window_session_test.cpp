// The main window as its child windows and its sign-out meet it: the window's
// real scope (window_root's overrides) with recording hooks for chats,
// transfers and panels, a child process on the window host's local socket,
// and, where SIP matters, the real SIP core with kamailio as registrar and
// sipp as the far end. One core per process, so one story per test.
#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/state/sip_events.h"
#include "app/hub/app_state_notifier.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/menu_key.h"
#include "app/session/window/window_state_notifier.h"
#include "app/shell/startup/window_root.h"
#include "platform/multiwindow/window_host.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/main_instance.h"
#include "tests/support/sipp.h"

using namespace test_support;

namespace corvala {
namespace {

using nlohmann::ordered_json;
using platform::multiwindow::WindowError;
using platform::multiwindow::WindowHost;
using test_support::Kamailio;
using test_support::Sipp;
using test_support::awaitTask;
using test_support::waitUntil;

// Her name differs from her id, so the lookups can be told apart: "42" by id and "ann" by name
// find her, while "42" by name finds nobody.
const Contact ann{.id = 42, .contactType = ContactType::domainUsers, .displayName = "Ann Lee", .name = "ann",
                  .domainName = "127.0.0.1"};
// His name is the number the far end registers under, so a call to "102" resolves to this contact.
const Contact bob{.id = 5, .contactType = ContactType::domainUsers, .displayName = "Bob Ross", .name = "102",
                  .domainName = "127.0.0.1"};

class MainWindowSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    MainWindowSessionTest() {
        // The list has to be complete before the scope is built, because it is moved into it. The
        // overrides refer to the fixture's instance, widget and hooks, which therefore have to
        // outlive the scope.
        auto overrides = windowOverrides(*main.instance, widget);
        auto fakes = hooks.overrides();
        overrides.insert(overrides.end(), fakes.begin(), fakes.end());
        overrides.push_back(sipConfigSourcesProvider.overrideWithValue(shippedDocumentsIn(documents.path())));
        // Lookups by name answer from this fixed table, which holds ann alone. The contact list
        // that openChild sets does not feed it.
        overrides.push_back(userContactsByNameProvider.overrideWith([](platform::state::Ref&) {
            return contactsByNameOf({{"ann", ann}});
        }));
        scope.emplace(std::move(overrides));
        // The returned notifiers are dropped. They are asked for here so that both are there
        // before a test signs in, resizes the window or signs out.
        scope->notifier(appStateControllerProvider);
        scope->notifier(windowStateProvider);
    }

    ~MainWindowSessionTest() override {
        // The scope's objects use the SIP library, so they have to go before it closes. Left to
        // member destruction, the scope would go only after this body has run.
        scope.reset();
        if (coreStarted) telvox::LibraryContext::close();
    }

    // Writes the signed-in user straight into the scope, without a login or a registration. The
    // domain is the one ann and bob carry, and sign-out is later recognised by this value being
    // null again.
    void signIn(bool isOperator = false) {
        scope->set(authorizationDataProvider,
                   std::make_shared<AuthorizationData>(AuthorizationData{
                       .userName = "101", .userId = 7, .domainName = "127.0.0.1", .isOperator = isOperator}));
    }

    // The engine registered as 101 at the registrar.
    void registerAt(const Kamailio& registrar) {
        // Set before the start, so that the destructor closes the library even when a later step
        // here fails.
        coreStarted = true;
        awaitTask(scope->read(sipControllerProvider)->initSipCore());
        corvala::registerAccountAt(*scope, registrar.address(), kPassword);
        ASSERT_TRUE(waitUntil([&] { return registered(); }));
    }
    // False until a first status has arrived, and false again once the registrar has answered the
    // un-REGISTER.
    bool registered() {
        const auto status = scope->read(sipRegStatusProvider);
        return status && status->info.regIsActive;
    }

    // A chat window started by this main window; its start asks for its contact.
    int openChild() {
        // The contacts are set once the window exists. The tests rely on them afterwards: lookups
        // by id and the dialled number are resolved from this list, and sign-out has to empty it.
        const int id = awaitTask(main.windowHost->createWindow("chat", R"({"chatId":"42"})"));
        scope->set(persistentContactsProvider, sharedList<Contact>({ann, bob}));
        return id;
    }

    // What window 0 answers the child's call.
    ordered_json callFrom(int child, const std::string& method, const std::string& arg = "") {
        // The child is told to call its host, so the method name and the argument cross the socket
        // to the child and come back as a real request. An error answered by window 0 surfaces
        // here as a thrown WindowError.
        return awaitTask(main.windowHost->invoke(child, "callHost", ordered_json{{"method", method}, {"arg", arg}}.dump()));
    }

    // Declared before the scope, since the scope's overrides refer to main and the members after
    // it. Members are destroyed in reverse order, so these are still there when the scope goes.
    MainInstance main{QStringLiteral(MULTIWINDOW_TEST_CHILD)};
    QWidget widget;
    HookFakes hooks;
    // Holds the SIP documents the scope reads and the download folders a test creates.
    store::TempFolder documents;
    bool coreStarted = false;
    // Optional so that the constructor can fill it once the overrides are collected and the
    // destructor can empty it before the library closes.
    std::optional<platform::state::Scope> scope;
};

// Each request is checked twice: by the answer the child gets back and by what the recording hooks
// saw. An answer alone would not show which feature was reached.
TEST_F(MainWindowSessionTest, ChildWindowsReachTheTablesMethodsByTheirExactNamesAndAnyOtherNameFails) {
    signIn();
    const int child = openChild();
    const std::string message =
        ChatMessage::sipMessage(ChatTime(), {.author = {.id = "7"}, .id = "m1", .text = "hi"}, MessageType::local)
            .toJsonText();
    // Named field by field: g++ 12 takes the optionals of a braced temporary here for uninitialised.
    FileTarget offered;
    // The recorded transfer calls name this id, which shows that the target was read back from its
    // JSON.
    offered.toId = "102";
    offered.file.name = "a.txt";
    offered.file.size = 1;
    offered.md5 = "t";
    const std::string target = offered.toJson().dump();
    // The order counts, because the hooks record calls as they come. A null answer stands for a
    // method that returns nothing. Contacts come back as JSON objects, the transfer status as a
    // string that contains JSON. An id that is no number, such as "abc" or the empty string, gives
    // the unknown contact and not an error.
    const struct {
        std::string method;
        std::string arg;
        ordered_json answer;
    } cases[] = {
        {"findContactById", "42", ann.toJson()},
        {"findContactById", "abc", Contact::unknown().toJson()},
        {"findContactById", "", Contact::unknown().toJson()},
        {"findContactByName", "ann", ann.toJson()},
        {"findContactByName", "42", Contact::unknown().toJson()},
        {"chatMessageRequest", message, 7},
        {"chatMessageUpdateLastReadMessage", "m1", nullptr},
        {"chatDelete", "42", nullptr},
        {"fileTransferStateRequest", target, FileTransferStatus{.percents = 50}.toJson().dump()},
        {"fileTransferApprove", target, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(callFrom(child, c.method, c.arg), c.answer) << c.method << " " << c.arg;
    const std::string window = std::to_string(child);
    // Five of the ten requests appear here, since the contact lookups touch no hook. The chat
    // entries carry the child's window id although no argument names it: chatDelete was sent "42",
    // yet the call recorded is for the window.
    const HookCalls routed{"chats.messageFromWindow(" + window + ", m1)", "chats.lastReadFromWindow(" + window + ", m1)",
                           "chats.clearFromWindow(" + window + ")", "fileTransfers.windowStatus(102)",
                           "fileTransfers.windowRequest(102, approve)"};
    EXPECT_EQ(hooks.calls, routed);

    // Names that only contain a method's name, or differ in case, reach nobody.
    for (const std::string name : {"chatMessagesFor", "fileTransferAccept", "chat.fileTransferApprove", "FindContactById",
                                   "makeCall ", "openSettings"}) {
        // The refusal has to show on both sides, as an error at the caller and as a line in this
        // window's log. The log quotes the name, so the trailing blank of "makeCall " can be seen.
        EXPECT_THROW(callFrom(child, name, target), WindowError) << name;
        EXPECT_TRUE(std::ranges::any_of(main.log.lines, [&](const std::string& line) {
            return line.find("window 0: no window method \"" + name + "\"") != std::string::npos;
        })) << name;
    }
    // The list is compared as a whole, so a refused name that still reached a hook would show as
    // an extra entry.
    EXPECT_EQ(hooks.calls, routed);

    // The download folder: only an absolute, existing folder, stored in its canonical form.
    const auto folder = std::filesystem::path(documents.path()) / "downloads";
    // Creates the download folder and the one inside it, so that the path through "inner/.." used
    // below exists.
    std::filesystem::create_directories(folder / "inner");
    std::ofstream(folder / "file.txt") << "x";
    // The path ends in downloads/inner/.. and is stored as plain downloads, with the detour
    // resolved.
    EXPECT_EQ(callFrom(child, "setDownloadPath", (folder / "inner" / "..").string()), nullptr);
    EXPECT_EQ(callFrom(child, "getDownloadPath"), std::filesystem::canonical(folder).string());
    // One value for each reason to refuse: a relative path, a folder that does not exist, a file
    // instead of a folder, and an empty path.
    for (const std::string& refused : {std::string("downloads"), (folder / "missing").string(),
                                      (folder / "file.txt").string(), std::string()}) {
        EXPECT_THROW(callFrom(child, "setDownloadPath", refused), WindowError) << refused;
    }
    // The four refusals left the folder accepted earlier in place.
    EXPECT_EQ(scope->read(settingsProvider)->downloadsPath(), std::filesystem::canonical(folder).string());

    // Only a child that presents its ticket is heard.
    const std::size_t heard = hooks.calls.size();
    // A plain socket can connect to the server by its name, so being connected does not yet
    // entitle it to anything.
    QLocalSocket intruder;
    intruder.connectToServer(main.windowHost->serverName());
    ASSERT_TRUE(waitUntil([&] { return intruder.state() == QLocalSocket::ConnectedState; }));
    using namespace platform::multiwindow;
    // The frame is well formed and names the app channel, but it comes where the ticket is due.
    const std::string frame = encodeFrame(encodeMessage(Call{1, Channel::app, "chatOpen", "{}"}));
    intruder.write(frame.data(), static_cast<qint64>(frame.size()));
    // Waiting for the host to hang up makes sure that it has dealt with the frame. Only then does
    // an unchanged count of hook calls mean that the request was dropped.
    EXPECT_TRUE(waitUntil([&] { return intruder.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(hooks.calls.size(), heard);
}

TEST_F(MainWindowSessionTest, MakeCallFromAChildSetsTheOutgoingDetailsAndTheInviteReachesTheFarEnd) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    registerAt(registrar);
    signIn();
    // The far end turns the call down with 486, so the call ends without anyone hanging up.
    Sipp farEnd(Sipp::Options("uas_reject").fill("code", "486").fill("reason", "Busy Here"));
    // Registers 102 with the far end's port as its contact. The INVITE can then reach the far end
    // through the registrar, without the caller knowing that port.
    Sipp registration(Sipp::Options("register_uac")
                          .to(registrar.address())
                          .fill("user", "102")
                          .fill("password", kPassword)
                          .fill("contact_port", std::to_string(farEnd.port())));
    ASSERT_TRUE(registration.passed()) << registration.output();
    const int child = openChild();

    std::optional<CallDetails> detailsAtCall;
    // Empty values are skipped, so the details of the call can still be read should the provider
    // be cleared when the call ends.
    const auto listening = scope->listen(outgoingCallDetailsProvider, [&](const std::optional<CallDetails>& details) {
        if (details) detailsAtCall = details;
    });
    // A child is another process: what it names is a number of the domain,
    // never a way to the far end's own port or into the INVITE's headers.
    const std::string farEndPort = std::to_string(farEnd.port());
    // Each of these is answered like a successful call, with null, so the child does not learn of
    // the refusal. The details and the log show it instead.
    for (const std::string& steering : std::vector<std::string>{
             "102@localhost:" + farEndPort + "?X-Injected=yes", "sip:102@localhost:" + farEndPort,
             "102@127.0.0.1:" + farEndPort, "102?X-Injected=yes", "102;maddr=localhost", "102@other.example"}) {
        EXPECT_EQ(callFrom(child, "makeCall", steering), nullptr) << steering;
    }
    // Checked before the valid call, since afterwards details would be there in any case.
    EXPECT_FALSE(detailsAtCall);
    EXPECT_EQ(callFrom(child, "makeCall", "102"), nullptr);
    ASSERT_TRUE(detailsAtCall);
    // The child sends only the number. The details, bob included, are worked out in this window
    // from its own contacts and domain.
    EXPECT_EQ(*detailsAtCall, searchCallDetails("102", {ann, bob}, "127.0.0.1"));
    EXPECT_EQ(detailsAtCall->contact, bob);
    ASSERT_TRUE(farEnd.passed()) << farEnd.output();
    EXPECT_NE(farEnd.messages().find("INVITE sip:102@127.0.0.1"), std::string::npos) << farEnd.messages();
    EXPECT_EQ(farEnd.messages().find("X-Injected"), std::string::npos) << farEnd.messages();
    // One line for each of the six refused spellings, and none for the plain "102".
    EXPECT_EQ(std::ranges::count_if(main.log.lines, [](const std::string& line) {
                  return line.find("dialling: not calling the outside number") != std::string::npos;
              }),
              6);
}

TEST_F(MainWindowSessionTest, SignOutClosesTheChildrenUnregistersClearsTheStateAndNarrowsTheWindow) {
    // The size animation runs on this clock and moves only when the test advances it. The
    // registrar, the child and the sockets go on in real time.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    registerAt(registrar);
    signIn(true);
    const int child = openChild();
    QSignalSpy closed(main.windowHost, &WindowHost::windowClosed);
    // A maximized, wide window with the panel open and another menu chosen: each is a state that
    // sign-out has to undo.
    main.window->maximized = true;
    main.window->windowSize = {1225, 700};
    scope->set(userGroupsProvider, sharedList<nimbo::ContactUsersGroup>({{.id = 5}}));
    // Group 5 is in the list set above, so its queue of 3 counts towards the sum.
    scope->notifier(operatorGroupQueuesSumProvider)->newQueueStatusForGroup(5, 3);
    scope->set(isDetailsPanelHidden, false);
    scope->set(menuKeyProvider, MenuKey::history);
    // Both values have to be there before sign-out, or the checks for 0 and for no details would
    // pass without proving anything.
    ASSERT_EQ(scope->read(operatorGroupQueuesSumProvider), 3);
    ASSERT_TRUE(scope->read(detailsProvider));

    // As the forced sign-out of a registration taken over elsewhere reaches it.
    awaitTask(scope->read(sipEventsHubProvider)->logout());

    EXPECT_TRUE(main.windowHost->childIds().empty());
    // The signal comes once, for the one child, so the window is not reported closed a second
    // time.
    ASSERT_EQ(closed.count(), 1) << "its process has ended";
    EXPECT_EQ(closed.front().front().toInt(), child);
    // The whole record of the test: three closings in this order, and nothing from signing in or
    // opening the child.
    EXPECT_EQ(hooks.calls, (HookCalls{"closeAll(operatorCard)", "closeAll(account)", "closeAll(invite)"}));
    EXPECT_FALSE(main.window->maximized);
    // The width reaches 425 only when the animation has run out. The height stays at 700.
    finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize, QSize(425, 700));
    EXPECT_EQ(scope->read(operatorGroupQueuesSumProvider), 0);
    EXPECT_FALSE(scope->read(detailsProvider));
    EXPECT_TRUE(scope->read(isDetailsPanelHidden));
    EXPECT_FALSE(scope->read(authorizationDataProvider));
    EXPECT_EQ(scope->read(menuKeyProvider), MenuKey::contacts);
    EXPECT_TRUE(scope->read(persistentContactsProvider)->empty());

    // The answer to the un-REGISTER comes over the network in real time, so the status is polled
    // after logout has returned.
    ASSERT_TRUE(waitUntil([&] {
        const auto status = scope->read(sipRegStatusProvider);
        return status && !status->info.regIsActive;
    })) << "the un-REGISTER was answered";
    // Asks the registrar itself, because the engine's own status says nothing about what the
    // location table still holds.
    Sipp probe(Sipp::Options("uac_not_found").to(registrar.address()));
    EXPECT_TRUE(probe.passed()) << "101 is no longer in the location table: " << probe.output();
    // A step that fails leaves a line with this prefix and does not stop the others, so the log is
    // where a failure would be seen.
    EXPECT_TRUE(std::ranges::none_of(main.log.lines, [](const std::string& line) {
        return line.find("sign-out:") != std::string::npos;
    })) << "no step failed";
}

TEST_F(MainWindowSessionTest, SignOutCompletesWhenThePbxIsUnreachable) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    // Held by pointer so that the test can end the registrar while the account is still
    // registered.
    auto registrar = std::make_unique<Kamailio>("registrar.cfg", std::map<std::string, std::string>{{"PASSWORD", kPassword}});
    registerAt(*registrar);
    signIn();
    // From here on nobody answers the un-REGISTER.
    registrar.reset();

    // Returning at all is the point: sign-out must not depend on an answer from the registrar.
    awaitTask(scope->notifier(appStateControllerProvider)->logout());
    EXPECT_FALSE(scope->read(authorizationDataProvider));
    finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize.width(), 425);
}

// Sign-out narrows the window through every width down to 425, each frame a
// resized event: none may bring the panel back, to this operator or the next.
TEST_F(MainWindowSessionTest, SignOutLeavesThePanelClosedForTheNextOperator) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    signIn(true);
    // Lets any size change begun by signing in finish first, so that it cannot overwrite the size
    // set next.
    finishSizeAnimation(clock);
    main.window->windowSize = {1225, 700};
    scope->set(isDetailsPanelHidden, false);

    awaitTask(scope->notifier(appStateControllerProvider)->logout());
    finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize, QSize(425, 700));
    EXPECT_TRUE(scope->read(isDetailsPanelHidden));

    // The second sign-in and its size change must not reopen the panel. The flag is read again
    // after the animation, since a resize is what could bring the panel back.
    signIn(true);
    finishSizeAnimation(clock);
    EXPECT_TRUE(scope->read(isDetailsPanelHidden)) << "the next operator";
}

// registerAt is not called, so the steps that need the SIP core fail for real. The steps around
// them still have to take effect.
TEST_F(MainWindowSessionTest, SignOutWithoutAnAccountRunsEveryStepAndLogsEachOneThatFailed) {
    signIn();
    scope->set(persistentContactsProvider, sharedList<Contact>({ann}));
    scope->set(menuKeyProvider, MenuKey::history);
    scope->set(searchQueryProvider, std::string("ann"));

    awaitTask(scope->notifier(appStateControllerProvider)->logout());

    EXPECT_FALSE(scope->read(authorizationDataProvider));
    EXPECT_EQ(scope->read(menuKeyProvider), MenuKey::contacts) << "a step after the failed ones";
    EXPECT_EQ(scope->read(searchQueryProvider), "") << "the next user's search starts empty";
    EXPECT_TRUE(scope->read(persistentContactsProvider)->empty());
    std::vector<std::string> failed;
    // Each line is cut before " failed: ", so the steps and their order are compared but not the
    // wording of the errors.
    for (const auto& line : main.log.lines) {
        if (line.starts_with("[E] sign-out: ")) failed.push_back(line.substr(0, line.find(" failed: ")));
    }
    // The core is loaded only when its engine starts: before that, neither the
    // account nor the endpoint exists (and no buddy is there to clear).
    EXPECT_EQ(failed, (std::vector<std::string>{"[E] sign-out: unregistering",
                                                "[E] sign-out: telling the engine it is not ready",
                                                "[E] sign-out: stopping the OPTIONS pings"}));
}

}  // namespace
}  // namespace corvala
