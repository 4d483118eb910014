// Who may speak for the PBX: the engine registered as 101 at kamailio, as the
// app runs it, trusting no other host. What the PBX would send, sent straight
// to the engine's own port by anyone else, is refused before liblinphone reads
// it; the same through kamailio is taken.
#include <gtest/gtest.h>

#include "tests/support/kamailio.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Kamailio;
using test_support::RtpSink;
using test_support::Sipp;

// The headers that put a ready operator on break a second after the call.
const std::string kBreakAtOnce = "X-CallType: ACD\nX-AutobreakTime: 1\nX-AftercallTime: 0\nX-CallGroupId: 5";

class RequestOriginTest : public EngineFixture {
protected:
    void startRegistered(const std::string& transport = "", const std::vector<std::string>& trusted = {}) {
        start(*engine_, events_, 3, trusted);
        const int account = addAccount(*engine_, accountAt("101", registrar_.address() + transport));
        ASSERT_TRUE(events_.next([account](const EventRecorder::Event& e) {
            return e.kind == Kind::RegState && e.id == account && e.reg.code == 200 && e.account.regIsActive;
        })) << "not registered";
    }

    std::string engineAddress() { return "127.0.0.1:" + std::to_string(engine_->listeningPort("udp")); }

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
// register; anyone else cannot even connect (StrangerTest).
TEST_F(RequestOriginTest, OverTcpOnlyTheRegistrationsConnectionSpeaksForThePbx) {
    startRegistered(";transport=tcp");
    EXPECT_EQ(engine_->listeningPort("tcp"), 0);
    expectAQueueCallThroughTheRegistrar(true);
}

// A host the endpoint document trusts speaks for the PBX from any port, but
// only for the account's own user.
TEST_F(RequestOriginTest, ATrustedHostIsTakenForTheAccountsUserOnly) {
    startRegistered("", {"127.0.0.2"});
    Sipp otherUser(queueCall("404", "999").from("127.0.0.2").to(engineAddress()));
    EXPECT_TRUE(otherUser.passed()) << otherUser.messages();
    expectNothingReachedTheApp();
    EXPECT_EQ(logLinesWith("refused: its Request-URI names no account"), 1u);

    RtpSink media;
    Sipp trusted(Sipp::Options("uac_call").from("127.0.0.2").to(engineAddress()).pause(200).key("rtp_port", std::to_string(media.port())));
    auto incoming = events_.next([](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
    });
    ASSERT_TRUE(incoming) << trusted.messages();
    engine_->answer(incoming->id, engine_->defaultCallOpParam());
    EXPECT_TRUE(trusted.passed()) << trusted.messages();
}

}  // namespace
}  // namespace telvox_core::engine::testing
