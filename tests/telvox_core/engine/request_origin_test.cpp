// Who may speak for the PBX: the engine registered as 101 at kamailio, as the
// app runs it, trusting no other host. What the PBX would send, sent straight
// to the engine's own port by anyone else, is refused before liblinphone reads
// it; the same through kamailio is taken.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/dns_peer.h"
#include "tests/support/kamailio.h"
#include "tests/support/resident_memory.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sip_datagrams.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::DnsPeer;
using test_support::Kamailio;
using test_support::RtpSink;
using test_support::SipDatagrams;
using test_support::Sipp;

// The headers that put a ready operator on break a second after the call.
const std::string kBreakAtOnce = "X-CallType: ACD\nX-AutobreakTime: 1\nX-AftercallTime: 0\nX-CallGroupId: 5";

class RequestOriginTest : public EngineFixture {
protected:
    void startRegistered(const std::string& transport = "", const std::vector<std::string>& trusted = {}) {
        start(*engine_, events_, 3, trusted);
        register101(transport);
    }

    void register101(const std::string& transport = "") {
        account_ = addAccount(*engine_, accountAt("101", registrar_.address() + transport));
        expectRegistered();
    }

    void expectRegistered() {
        ASSERT_TRUE(events_.next([this](const EventRecorder::Event& e) {
            return e.kind == Kind::RegState && e.id == account_ && e.reg.code == 200 && e.account.regIsActive;
        })) << "not registered";
    }

    // Waits, with a bound, until the core log holds `text`.
    bool logged(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (coreLog().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string engineAddress(const char* transport = "udp") {
        return "127.0.0.1:" + std::to_string(engine_->listeningPort(transport));
    }

    // A queue call from the PBX through kamailio rings, is answered and ends
    // with the PBX's BYE (inside the call's dialog).
    void expectAQueueCallThroughTheRegistrar(bool tcp = false) {
        RtpSink media;
        Sipp::Options options = Sipp::Options("uac_call").to(registrar_.address()).pause(200).key("rtp_port", std::to_string(media.port()));
        Sipp pbx(tcp ? options.tcp() : options);
        auto incoming = events_.next([](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
        });
        ASSERT_TRUE(incoming) << "the registrar's call did not ring\n" << pbx.messages() << coreLog();
        engine_->answer(incoming->id, engine_->defaultCallOpParam());
        EXPECT_TRUE(events_.next([&](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.id == incoming->id && e.call.state == InvState::Disconnected &&
                   e.call.lastStatusCode == 200;
        }));
        EXPECT_TRUE(pbx.passed()) << pbx.messages();
    }

    void expectNothingReachedTheApp() {
        EXPECT_FALSE(events_.next(
            [](const EventRecorder::Event& e) {
                return (e.kind == Kind::CallState && e.call.state == InvState::Incoming) ||
                       e.kind == Kind::InstantMessage;
            },
            std::chrono::milliseconds(0)));
    }

    size_t logLinesWith(const std::string& text) const {
        const std::string log = coreLog();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    static Sipp::Options request(const std::string& method, const std::string& headers, const std::string& code,
                                 const std::string& callee = "101") {
        return Sipp::Options("uac_request").fill("method", method).fill("headers", headers).fill("code", code).fill("callee", callee);
    }
    static Sipp::Options queueCall(const std::string& code, const std::string& callee = "101") {
        return Sipp::Options("uac_refused").fill("callee", callee).fill("caller", "pbx").fill("headers", kBreakAtOnce).fill("code", code);
    }

    Kamailio registrar_{"registrar.cfg", {{"PASSWORD", kPassword}}};
    int account_ = -1;
};

TEST_F(RequestOriginTest, RequestsStraightToTheEnginesPortAreRefusedAndTheRegistrarsAreTaken) {
    startRegistered();
    const struct {
        const char* what;
        Sipp::Options request;
    } refused[] = {
        {"a queue call from the registrar's host, another port", queueCall("403")},
        {"a queue call from another loopback address", queueCall("403").from("127.0.0.2")},
        {"a chat", Sipp::Options("message_uac").fill("code", "403").key("content_type", "text/plain").key("body", "hello")},
        {"an empty chat", Sipp::Options("message_uac").fill("code", "403").key("content_type", "text/plain").key("body", "")},
        {"a NOTIFY of no subscription",
         request("NOTIFY", "Event: x-lostcalls\nSubscription-State: active;expires=60", "403")},
        {"a REFER", request("REFER", "Refer-To: <sip:999@127.0.0.1>", "403")},
        {"a SUBSCRIBE", request("SUBSCRIBE", "Event: presence\nExpires: 60", "403")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        Sipp sender(Sipp::Options(r.request).to(engineAddress()));
        EXPECT_TRUE(sender.passed()) << sender.messages();
    }
    expectNothingReachedTheApp();
    EXPECT_EQ(logLinesWith("refused: neither a registrar or proxy of an account nor a trusted host"), std::size(refused));

    Sipp options(request("OPTIONS", "Accept: application/sdp", "200").to(engineAddress()));
    EXPECT_TRUE(options.passed()) << "OPTIONS are the stack's to answer\n" << options.messages();
    expectAQueueCallThroughTheRegistrar();
}

// Over TCP the PBX's requests come over the connection the engine opened to
// register; a connection of anyone else is not the PBX's.
TEST_F(RequestOriginTest, OverTcpOnlyTheRegistrationsConnectionSpeaksForThePbx) {
    startRegistered(";transport=tcp");
    Sipp straight(queueCall("403").to(engineAddress("tcp")).tcp());
    EXPECT_TRUE(straight.passed()) << straight.messages();
    expectNothingReachedTheApp();
    expectAQueueCallThroughTheRegistrar(true);
}

// A stranger's request, as a datagram straight to the engine: `method`
// outside any dialog, with a body of `bodyBytes`.
std::string strangersRequest(const std::string& method, int n, const std::string& self, const std::string& engine,
                             std::size_t bodyBytes) {
    const std::string id = "stranger-" + std::to_string(n);
    return method + " sip:101@" + engine + " SIP/2.0\r\nVia: SIP/2.0/UDP " + self + ";branch=z9hG4bK-" + id +
           ";rport\r\nFrom: <sip:intruder@" + self + ">;tag=" + id + "\r\nTo: <sip:101@" + engine +
           ">\r\nCall-ID: " + id + "\r\nCSeq: 1 " + method + "\r\nContact: <sip:intruder@" + self +
           ">\r\nMax-Forwards: 70\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(bodyBytes) +
           "\r\n\r\n" + std::string(bodyBytes, 'x');
}

// A refusal keeps nothing of what it refused: a stranger's large MESSAGEs
// were each held whole for 32 s after their 403 (a flood of them held
// gigabytes), and a refused INVITE's 403 was sent again and again to a sender
// who never acknowledged it. Each refused datagram now gets one answer, and
// the acknowledgement of a refused INVITE none.
TEST_F(RequestOriginTest, ARefusalIsOneAnswerPerDatagramAndKeepsNothing) {
    startRegistered();
    SipDatagrams stranger;
    const std::string engine = engineAddress();
    constexpr int kMessages = 200;
    const std::int64_t heldBefore = test_support::heapBytesInUse();
    int refused = 0;
    for (int n = 0; n < kMessages; ++n) {
        stranger.send(engine, strangersRequest("MESSAGE", n, stranger.hostPort(), engine, 60 * 1024));
        const auto answer = stranger.finalAnswer("stranger-" + std::to_string(n));
        refused += answer && test_support::statusCode(*answer) == 403;
    }
    EXPECT_EQ(refused, kMessages);
    const std::int64_t held = test_support::heapBytesInUse() - heldBefore;
    EXPECT_LT(held, 2'000'000) << kMessages << " refused MESSAGEs of 60 KiB are held";

    constexpr int kInvites = 20;
    for (int n = kMessages; n < kMessages + kInvites; ++n) {
        const std::string invite = strangersRequest("INVITE", n, stranger.hostPort(), engine, 0);
        stranger.send(engine, invite);
        const auto answer = stranger.finalAnswer("stranger-" + std::to_string(n));
        ASSERT_TRUE(answer && test_support::statusCode(*answer) == 403) << answer.value_or("no answer");
        if (n % 2 == 0) continue;  // half of the senders never acknowledge
        stranger.send(engine, "ACK sip:101@" + engine + " SIP/2.0\r\n" + "Via: " +
                                  test_support::headerValue(invite, "Via") + "\r\nFrom: " +
                                  test_support::headerValue(invite, "From") + "\r\nTo: " +
                                  test_support::headerValue(*answer, "To") + "\r\nCall-ID: stranger-" +
                                  std::to_string(n) + "\r\nCSeq: 1 ACK\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n");
    }
    // A transaction would repeat its 403 half a second after it, and again
    // at 1 s and 2 s; the SIP layer would answer an ACK it cannot place.
    const auto more = stranger.receive(std::chrono::milliseconds(2500));
    EXPECT_FALSE(more) << "after the one answer to each:\n" << more.value_or("");
    expectNothingReachedTheApp();
    expectAQueueCallThroughTheRegistrar();
}

// A host the endpoint document trusts speaks for the PBX from any port, but
// only for the account's own user.
TEST_F(RequestOriginTest, ATrustedHostIsTakenForTheAccountsUserOnly) {
    startRegistered("", {"127.0.0.2"});
    Sipp otherUser(queueCall("404", "999").from("127.0.0.2").to(engineAddress()));
    EXPECT_TRUE(otherUser.passed()) << otherUser.messages();
    expectNothingReachedTheApp();
    EXPECT_EQ(logLinesWith("refused: its Request-URI names no account"), 1u);

    expectACallIsAnswered(engineAddress(), "127.0.0.2");
}

// A trusted host is trusted by the addresses its name resolves to, and a name
// that did not resolve when the engine started (a VPN not up yet) is asked
// again at each registration: once it resolves, the host speaks for the PBX.
// An entry that names no host is refused, with a line that says so.
TEST_F(RequestOriginTest, ATrustedHostsNameIsResolvedAgainAtEachRegistration) {
    DnsPeer dns;
    const std::string name = "pbx2.corvala.test";
    auto document = nlohmann::json::parse(endpointDocument(3, {name, "10.0.0.7:5060", "[::1]", "sip:pbx.example"}));
    document["EpConfig"]["UaConfig"]["nameserver"] = {dns.address()};
    engine_->init(document.dump());
    ASSERT_TRUE(events_.next(Kind::EndpointReady, kStartSafety));
    EXPECT_EQ(logLinesWith("\" is refused: it is neither a host name nor an address"), 3u);
    register101();
    ASSERT_TRUE(logged("the trusted host " + name + " does not resolve"));

    Sipp unknown(queueCall("403").from("127.0.0.2").to(engineAddress()));
    EXPECT_TRUE(unknown.passed()) << unknown.messages();
    expectNothingReachedTheApp();

    dns.know(name, "127.0.0.2");
    const int asked = dns.questionsAbout(name);
    engine_->setRegistration(account_, true);
    expectRegistered();
    ASSERT_TRUE(logged("the trusted host " + name + " is at 127.0.0.2"));
    EXPECT_GT(dns.questionsAbout(name), asked);
    expectACallIsAnswered(engineAddress(), "127.0.0.2");
}

}  // namespace
}  // namespace telvox_core::engine::testing
