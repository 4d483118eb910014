/*
 * Drives the engine's accounts against Kamailio and sipp on the local host and checks what they
 * report and send: registration, changes of configuration, presence, subscriptions and messages.
 * The fixture starts the engine, a test calls its methods directly, and the outcome comes back as
 * events that the test waits for in events_. Where an event cannot show enough, the messages that
 * sipp received are searched as text. Successive waits are expected to give successive outcomes,
 * so the order of the calls within a test matters. For presence a second engine with a recorder of
 * its own plays the watching side.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "telvox_core/engine/status_codes.h"
#include "telvox_core/engine/subscriptions.h"
#include "tests/support/kamailio.h"
#include "tests/support/keep_alive_listener.h"
#include "tests/support/loopback_network.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Kamailio;
using test_support::Sipp;

// Writes two lower-case digits for each byte of the digest, so MD5's 16 bytes give 32 characters.
// A byte such as 10 becomes "0a": without the padding the string would be too short and the hash
// wrong.
std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    // Room for two digits and the terminating null that snprintf adds.
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}

class AccountTest : public EngineFixture {
protected:
    // The base part goes first, because start works on the engine_ and events_ of the fixture.
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    // A second engine, registered as 102 at the server, that watches 101's presence.
    struct Watcher {
        // Declared before the engine so that it is destroyed after it: the engine was given this
        // recorder and may report to it until it is gone.
        EventRecorder events;
        std::unique_ptr<Engine> engine;
    };

    // Registers 101 at server, publishes status for it and starts a watcher;
    // returns the first NOTIFY whose body carries the status's note.
    std::optional<EventRecorder::Event> publishAndWatch(Kamailio& server, const PresenceStatus& status, Watcher& watcher) {
        const int id = addAccount(*engine_, accountAt("101", server.address()));
        // The status is set only once the server has accepted 101. An empty result therefore means
        // a refused registration, here or for 102, or a note that did not arrive in time.
        if (nextRegistration(events_, id)->reg.code != 200u) return std::nullopt;
        engine_->setOnlineStatus(id, status);

        watcher.engine = std::make_unique<Engine>(watcher.events);
        start(*watcher.engine, watcher.events);
        const int watcherId = addAccount(*watcher.engine, accountAt("102", server.address()));
        if (nextRegistration(watcher.events, watcherId)->reg.code != 200u) return std::nullopt;
        // The watcher subscribes after the status was set, so the note may come in its first
        // NOTIFY or in a later one.
        watcher.engine->subscribe(watcherId, "sip:101@127.0.0.1", "presence", true);
        // Passes over notifications without the note, such as one sent before the server had the
        // published status.
        return watcher.events.next([&status](const EventRecorder::Event& e) {
            return e.kind == Kind::BuddyNotify && e.notify.msg.find(status.note) != std::string::npos;
        });
    }
};

TEST(StatusCodeTest, CodesOutsideTheTableBecomeTheirClassBase) {
    // A code in the table stays as it is, like 485 and 603. Another becomes the hundred it belongs
    // to: 429 gives 400, 204 gives 200 and 607 gives 600. Zero stays zero, and 999, which has no
    // such class, ends as 500.
    const std::pair<int, uint32_t> cases[] = {{429, 400}, {199, 100}, {204, 200}, {412, 400}, {607, 600},
                                              {485, 485}, {0, 0}, {603, 603}, {999, 500}};
    for (const auto& [code, reported] : cases) EXPECT_EQ(reportedStatusCode(code), reported) << code;
}

TEST_F(AccountTest, DigestRegistrationAndUnregistration) {
    // The registrar and the account are given the same password, so the 200 below shows that the
    // digest exchange worked.
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    const int id = addAccount(*engine_, accountAt("101", registrar.address()));

    auto registered = nextRegistration(events_, id);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->reg.code, 200u);
    EXPECT_EQ(registered->reg.expiration, 300u);
    EXPECT_TRUE(registered->account.regIsActive);
    // The same fact is asked of the engine directly, so the event and the account's current state
    // have to agree.
    EXPECT_TRUE(engine_->accountInfo(id).regIsActive);
    EXPECT_EQ(engine_->accountInfo(id).uri, "sip:101@127.0.0.1");

    // Ending a registration is also answered with 200. What tells the two outcomes apart is the
    // expiration, 300 before and 0 now, and regIsActive.
    engine_->setRegistration(id, false);
    auto unregistered = nextRegistration(events_, id);
    ASSERT_TRUE(unregistered);
    EXPECT_EQ(unregistered->reg.code, 200u);
    EXPECT_EQ(unregistered->reg.expiration, 0u);
    EXPECT_FALSE(unregistered->account.regIsActive);
}

TEST_F(AccountTest, ASecondConfigureReplacesTheUserAndTheirCredentials) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    const int id = addAccount(*engine_, accountAt("101", registrar.address()));
    ASSERT_EQ(nextRegistration(events_, id)->reg.code, 200u);

    // 102's document carries no credentials: 101's must be gone, so the registrar refuses.
    AccountConfig other = accountAt("102", registrar.address());
    other.authCreds.clear();
    engine_->configureAccount(id, other.toJson().dump());
    auto outcome = nextRegistration(events_, id);
    // Changing the user may first report the end of 101's registration, a 200 with expiration 0.
    // The loop passes over such outcomes and stops at the first one that concerns 102.
    ASSERT_TRUE(outcome);
    while (outcome && outcome->reg.code == 200 && outcome->reg.expiration == 0) outcome = nextRegistration(events_, id);
    ASSERT_TRUE(outcome);
    // A 401 is the server's challenge left unanswered. Had 101's credentials still been there, the
    // engine could have answered it, and the outcome would be another one.
    EXPECT_EQ(outcome->reg.code, 401u) << outcome->reg.reason;
    // The outcome has to carry the new user's address, so a late result for 101 cannot pass for
    // it.
    EXPECT_EQ(outcome->account.uri, "sip:102@127.0.0.1");
}

TEST_F(AccountTest, RegistrationFailuresReportTheServersCode) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    // Over TCP a missing server shows at once; over UDP only when the request times out (32 s).
    const std::string nobody = "127.0.0.1:" + std::to_string(test_support::freePort()) + ";transport=tcp";
    struct Case {
        const char* name;
        AccountConfig config;
        uint32_t code;
    };
    // With a wrong password the server does answer, and its 403 is passed on. With no server there
    // is no answer to pass on, and the engine reports 408 itself.
    const Case cases[] = {
        {"wrong password", accountAt("101", registrar.address(), "wrong"), 403},
        {"no server", accountAt("101", nobody), 408},
    };
    // Both cases use one account, so the second also shows that an account whose registration was
    // refused can be configured again and reports anew.
    const int id = engine_->createAccount();
    for (const Case& c : cases) {
        engine_->configureAccount(id, c.config.toJson().dump());
        auto outcome = nextRegistration(events_, id);
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(outcome->reg.code, c.code) << c.name << ": " << outcome->reg.reason;
        EXPECT_FALSE(outcome->account.regIsActive) << c.name;
    }
}

TEST_F(AccountTest, ACorrectedPasswordAloneRegistersAgain) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    AccountConfig config = accountAt("101", registrar.address(), "wrong");
    const int id = addAccount(*engine_, config);
    auto refused = nextRegistration(events_, id);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reg.code, 403u) << refused->reg.reason;

    // Only the credentials differ; then the very same document comes again.
    config.authCreds = accountAt("101", registrar.address()).authCreds;
    // Both methods take an id and a document, so pointers to them let the two steps share the same
    // checks. The order matters: the first step changes the credentials, and the second then
    // repeats a document that is already in force.
    const std::pair<const char*, void (Engine::*)(int, const std::string&)> steps[] = {
        {"modify with the corrected password", &Engine::modifyAccount},
        {"the same document configured again", &Engine::configureAccount},
    };
    for (const auto& [name, apply] : steps) {
        (engine_.get()->*apply)(id, config.toJson().dump());
        // An account that compares documents and finds nothing to do would send no REGISTER. That
        // shows here as an empty result after the wait.
        auto outcome = nextRegistration(events_, id);
        ASSERT_TRUE(outcome) << name << ": no REGISTER, or no outcome reported";
        EXPECT_EQ(outcome->reg.code, 200u) << name << ": " << outcome->reg.reason;
        EXPECT_EQ(outcome->reg.expiration, 300u) << name;
        EXPECT_TRUE(engine_->accountInfo(id).regIsActive) << name;
    }
}

TEST_F(AccountTest, AnHa1CredentialForAnyRealmRegisters) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    AccountConfig config = accountAt("101", registrar.address());
    config.authCreds = {AuthCred{"digest", "*", "101", AuthCred::kHa1Digest, md5Hex(std::string("101:127.0.0.1:") + kPassword)}};
    const int id = addAccount(*engine_, config);
    auto outcome = nextRegistration(events_, id);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reg.code, 200u) << outcome->reg.reason;
}

TEST_F(AccountTest, ModifyReRegistersOnlyWhenTheRegistrationChanged) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    AccountConfig config = accountAt("101", registrar.address());
    const int id = addAccount(*engine_, config);
    // The first registration has to be out of the way, or its outcome would be taken for that of
    // the changes below.
    ASSERT_TRUE(nextRegistration(events_, id));

    // None of these three values is part of the registration, so the first modifyAccount must not
    // cause a REGISTER.
    config.rtpPort = 20000;
    config.rtpPortRange = 100;
    config.udpKaIntervalSec = 0;
    engine_->modifyAccount(id, config.toJson().dump());
    // The expiry is part of it, so this change must cause one. If the earlier change had
    // registered as well, the next outcome would still carry the old expiry and not 600.
    config.timeoutSec = 600;
    engine_->modifyAccount(id, config.toJson().dump());
    auto outcome = nextRegistration(events_, id);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->reg.expiration, 600u) << "the first change must not have re-registered";
}

TEST_F(AccountTest, ABadDocumentIsRefusedAndTheAccountKept) {
    Kamailio registrar("registrar.cfg", {{"PASSWORD", kPassword}});
    const int id = addAccount(*engine_, accountAt("101", registrar.address()));
    ASSERT_TRUE(nextRegistration(events_, id));
    // A word where a number belongs. The refusal comes back as a registration event with code 400,
    // made by the engine without asking the server.
    engine_->modifyAccount(id, R"({"AccountConfig": {"AccountRegConfig": {"timeoutSec": "soon"}}})");
    auto refused = nextRegistration(events_, id);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reg.code, 400u);
    // The reason has to name the full path of the offending value, so that whoever sent the
    // document can find it.
    EXPECT_NE(refused->reg.reason.find("AccountConfig.AccountRegConfig.timeoutSec"), std::string::npos);
    // The old registration is still active, so a refused document changes nothing, not even in
    // part.
    EXPECT_TRUE(engine_->accountInfo(id).regIsActive);
}

TEST_F(AccountTest, NotifyBodiesOfEveryPackageArriveUnchanged) {
    struct Case {
        const char* event;
        const char* contentType;
        const char* body;
    };
    // The bodies cover plain text, XML, text that only looks like JSON, and broken XML. They are
    // compared as whole strings, so parsing and writing them out again would show as a difference.
    const Case cases[] = {
        {"presence", "text/plain", "reg-duplicate"},
        {"presence", "application/pidf+xml",
         R"(<?xml version="1.0"?><presence xmlns="urn:ietf:params:xml:ns:pidf" entity="sip:102@pbx"><tuple id="t"><status><basic>open</basic></status><note>op_break</note></tuple></presence>)"},
        {"dialog", "application/dialog-info+xml",
         R"(<?xml version="1.0"?><dialog-info xmlns="urn:ietf:params:xml:ns:dialog-info" version="1" state="full" entity="sip:102@pbx"><dialog id="d1"><state>confirmed</state></dialog></dialog-info>)"},
        {"x-queuestatus", "application/json", "{group_id: 7, qlength: 3}"},
        {"x-lostcalls", "application/x-lostcalls", "{action:\"add\",group_id:7,from:\"+74951234567\"}"},
        {"x-operatormessages", "text/plain", "new"},
        // Malformed bodies of the types liblinphone knows reach the app untouched, unparsed.
        {"presence", "application/pidf+xml", "<presence><tuple>&&<<</presence"},
        {"dialog", "application/dialog-info+xml", "<dialog-info><dialog>&<</dialog-info"},
        {"presence", "multipart/related;type=\"application/rlmi+xml\";boundary=b1",
         "--b1\r\nContent-Type: application/rlmi+xml\r\n\r\n<list>&&<<\r\n--b1--"},
        {"presence", "application/resource-lists+xml", "<resource-lists><list>&&<<</resource-lists"},
    };
    // One account, pointed at each server in turn as a transport change would.
    const int id = engine_->createAccount();
    for (const Case& c : cases) {
        // A new server with its own port for each case, so that its messages hold the traffic of
        // this case alone.
        Sipp server(Sipp::Options("subscribe_uas").key("content_type", c.contentType).key("body", c.body));
        engine_->configureAccount(id, unregisteredAccount("101", "127.0.0.1:" + std::to_string(server.port())).toJson().dump());
        engine_->subscribe(id, "pbx.example", c.event, true);
        engine_->subscribe(id, "pbx.example", c.event, true);  // a live pair: no second SUBSCRIBE
        auto notify = events_.next(Kind::BuddyNotify);
        ASSERT_TRUE(notify) << c.event;
        // The expected text is the case's body plus two characters: "new" has to arrive as "new"
        // followed by CR and LF.
        EXPECT_EQ(notify->notify.msg, c.body + std::string("\r\n")) << "sipp ends every body with CRLF: " << c.event;
        EXPECT_EQ(notify->buddy.event, c.event);
        EXPECT_EQ(notify->buddy.uri, "pbx.example");
        // The second subscribe above must not reach the wire.
        EXPECT_TRUE(server.passed()) << server.output();
        EXPECT_NE(server.messages().find(std::string("Event: ") + c.event), std::string::npos);
        // Several cases use the same address with the event "presence". Without this the next
        // subscribe would find a live pair and send nothing to the new server.
        engine_->clearBuddies(id);
    }
}

TEST_F(AccountTest, ASubscriptionEndedByTheServerIsMadeAgain) {
    // Two runs of the scenario: one for the subscription the server ends and one for its renewal.
    Sipp server(Sipp::Options("subscribe_uas").times(2).key("content_type", "text/plain").key("body", "x"));
    const int id = addAccount(*engine_, unregisteredAccount("101", "127.0.0.1:" + std::to_string(server.port())));
    // Called a single time, so the second subscription has to come from the engine itself.
    engine_->subscribe(id, "pbx.example", "x-queuestatus", true);
    auto ended = events_.next([](const EventRecorder::Event& e) {
        return e.kind == Kind::BuddyState && e.buddy.subState == EvsubState::Terminated;
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->buddy.subStateName, "TERMINATED");
    // The recorder is asked for a notification after the TERMINATED event, so this one belongs to
    // the renewed subscription.
    EXPECT_TRUE(events_.next(Kind::BuddyNotify)) << "no NOTIFY after the renewal";
    EXPECT_TRUE(server.passed()) << server.output();
    engine_->clearBuddies(id);
}

TEST_F(AccountTest, ABurstOfSubscriptionsWaitsForAnswersAFewAtATime) {
    test_support::KeepAliveListener silent;
    const int id = addAccount(*engine_, unregisteredAccount("101", "127.0.0.1:" + std::to_string(silent.port())));
    // Three times the limit, each to a different address, since repeating one pair would be merged
    // into a single subscription. Without a limit three times kMostUnanswered requests would go
    // out.
    for (int n = 0; n < 3 * static_cast<int>(Subscriptions::kMostUnanswered); ++n) {
        engine_->subscribe(id, std::to_string(n) + "@pbx.example", "presence", true);
    }
    // The listener gives no answers, so nothing makes room for the waiting ones and the number of
    // requests has to be exactly the limit.
    EXPECT_EQ(silent.requestsWhenAllAreRetransmitted(), Subscriptions::kMostUnanswered);
    engine_->clearBuddies(id);
}

TEST_F(AccountTest, MessagesGoOutWithTheirExactContentType) {
    const int id = engine_->createAccount();
    for (const char* type : {"text/plain", "application/file-transfer"}) {
        Sipp server(Sipp::Options("message_uas"));
        // The account stays the same and is pointed at the server of this round, whose port is
        // new.
        engine_->modifyAccount(id, unregisteredAccount("101", "127.0.0.1:" + std::to_string(server.port())).toJson().dump());
        // The type is turned into a std::string because comparing two char pointers would compare
        // addresses.
        const std::string body = std::string(type) == "text/plain" ? "Hello, Ann" : "<file-transfer><name>a b.pdf</name></file-transfer>";
        engine_->sendMessage(id, "102@127.0.0.1", type, body);
        EXPECT_TRUE(server.passed()) << server.output();
        const std::string wire = server.messages();
        // The line break right after the type makes the match exact: a parameter added behind it,
        // such as a charset, would fail the test.
        EXPECT_NE(wire.find(std::string("Content-Type: ") + type + "\r\n"), std::string::npos) << wire;
        EXPECT_NE(wire.find(body), std::string::npos) << wire;
    }
}

TEST_F(AccountTest, ReceivedMessagesReportTypeSenderAndWholeMessage) {
    // The client sends straight to the port the engine listens on, so this test needs neither an
    // account nor a registrar.
    const int port = engine_->listeningPort("udp");
    struct Case {
        const char* wireType;
        const char* reportedType;
        const char* body;
    };
    // The first type loses its charset parameter on the way to the report. Its Cyrillic body takes
    // 12 bytes for 6 letters in UTF-8, so a conversion on the way would show.
    const Case cases[] = {
        {"text/plain;charset=UTF-8", "text/plain", "Привет"},
        {"application/file-transfer", "application/file-transfer", "<file-transfer><id>7</id></file-transfer>"},
    };
    for (const Case& c : cases) {
        Sipp client(Sipp::Options("message_uac").to("127.0.0.1:" + std::to_string(port)).fill("code", "200").key("content_type", c.wireType).key("body", c.body));
        auto message = events_.next(Kind::InstantMessage);
        ASSERT_TRUE(message) << c.wireType;
        EXPECT_EQ(message->message.contentType, c.reportedType);
        EXPECT_EQ(message->message.msgBody, c.body + std::string("\r\n")) << "sipp ends every body with CRLF";
        EXPECT_NE(message->message.fromUri.find("sip:102@127.0.0.1"), std::string::npos) << message->message.fromUri;
        // A search backwards from position 0 can match only there, so this checks that the whole
        // message begins with the request line.
        EXPECT_EQ(message->message.rdata.wholeMsg.rfind("MESSAGE sip:101@", 0), 0u) << message->message.rdata.wholeMsg;
        EXPECT_TRUE(client.passed()) << client.output();
    }
}

TEST_F(AccountTest, AReceivedMessageGetsNoDeliveryNotification) {
    // liblinphone sends its notifications through the account's proxy once the
    // account is registered; here one sipp is registrar and proxy. A
    // notification would reach it before the message the test sends next.
    Sipp server(Sipp::Options("registrar_proxy_uas").times(2));
    // The account's server is the sipp scenario itself. It accepts the registration although the
    // credentials are removed.
    AccountConfig config = accountAt("101", "127.0.0.1:" + std::to_string(server.port()));
    config.authCreds.clear();
    const int id = addAccount(*engine_, config);
    ASSERT_EQ(nextRegistration(events_, id)->reg.code, 200u);
    Sipp client(Sipp::Options("message_uac").to("127.0.0.1:" + std::to_string(engine_->listeningPort("udp")))
                    .fill("code", "200").key("content_type", "text/plain").key("body", "Hello"));
    ASSERT_TRUE(events_.next(Kind::InstantMessage));
    EXPECT_TRUE(client.passed()) << client.output();
    // Sent only after the received message was reported, so a notification for that message would
    // have had its chance to go out first.
    engine_->sendMessage(id, "102@127.0.0.1", "text/plain", "Seen");
    EXPECT_TRUE(server.passed()) << server.output();
    const std::string wire = server.messages();
    // The empty line before the text ends the headers, so "Seen" is found as the start of a body
    // and not somewhere in a header.
    EXPECT_NE(wire.find("\r\n\r\nSeen"), std::string::npos) << wire;
    // Delivery notifications have the content type message/imdn+xml, so this word in the traffic
    // would give one away.
    EXPECT_EQ(wire.find("imdn"), std::string::npos) << wire;
}

TEST_F(AccountTest, PublishedPresenceReachesAWatcher) {
    Kamailio server("registrar.cfg", {{"PASSWORD", kPassword}});
    Watcher watcher;
    auto notify = publishAndWatch(
        server,
        PresenceStatus{number(BuddyStatus::Online), "status changed by client", number(RpidActivity::Away), "op_aftercall"},
        watcher);
    ASSERT_TRUE(notify) << "the watcher never saw the published note";
    // publishAndWatch matched the text anywhere in the body; here it has to stand in a note
    // element of its own.
    EXPECT_NE(notify->notify.msg.find("<note>op_aftercall</note>"), std::string::npos) << notify->notify.msg;
}

TEST_F(AccountTest, ShuttingDownWithdrawsThePublishedPresenceAtOnce) {
    Kamailio server("registrar.cfg", {{"PASSWORD", kPassword}});
    Watcher watcher;
    auto published = publishAndWatch(
        server, PresenceStatus{number(BuddyStatus::Online), "", number(RpidActivity::Busy), "op_talking"}, watcher);
    ASSERT_TRUE(published) << "the watcher never saw the published note";

    // Only the publishing engine stops. The watcher has its own engine and recorder and goes on
    // receiving.
    engine_->shutdown();
    auto withdrawn = watcher.events.next([&](const EventRecorder::Event& e) {
        // Notifications from before the publication lack the note too. The sequence number limits
        // the search to those that came after it.
        return e.kind == Kind::BuddyNotify && e.seq > published->seq && e.notify.msg.find("op_talking") == std::string::npos;
    });
    ASSERT_TRUE(withdrawn) << "the server still shows the note\n" << server.log();
    // The absence of the note alone could come from a body of another kind; closed shows that 101
    // is reported as unavailable.
    EXPECT_NE(withdrawn->notify.msg.find("<basic>closed</basic>"), std::string::npos) << withdrawn->notify.msg;
}

}  // namespace
}  // namespace telvox_core::engine::testing
