#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::RtpSink;
using test_support::Sipp;

// Requests whose bodies liblinphone would parse itself, made malformed: each is
// answered, and the engine is still there for the call that follows.
class MalformedInputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    std::string engineAddress() { return "127.0.0.1:" + std::to_string(engine_->listeningPort("udp")); }

    void expectACallIsServed() {
        RtpSink media;
        Sipp caller(Sipp::Options("uac_call").to(engineAddress()).pause(200).key("rtp_port", std::to_string(media.port())));
        auto incoming = events_.next([](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.call.state == InvState::Incoming;
        });
        ASSERT_TRUE(incoming) << "no call after the malformed requests";
        engine_->answer(incoming->id, engine_->defaultCallOpParam());
        EXPECT_TRUE(events_.next([&](const EventRecorder::Event& e) {
            return e.kind == Kind::CallState && e.id == incoming->id && e.call.state == InvState::Disconnected;
        }));
        EXPECT_TRUE(caller.passed()) << caller.output();
    }
};

// Only the app's own types get through, bodies unchanged; liblinphone never
// parses the others, which it would (and some would throw or crash it).
TEST_F(MalformedInputTest, MalformedMessageBodiesAreAnsweredAndTheEngineServesOn) {
    struct Case {
        const char* contentType;
        const char* body;
        const char* code;
    };
    const Case cases[] = {
        {"application/im-iscomposing+xml", R"(<?xml version="1.0"?><isComposing><state>&&&<<</isComposing)", "415"},
        {"message/imdn+xml", R"(<?xml version="1.0"?><imdn><message-id>&&<</imdn)", "415"},
        {"application/vnd.gsma.rcs-ft-http+xml", R"(<?xml version="1.0"?><file><file-info type="file">&&<<</file)", "415"},
        // Well-formed, but with empty elements that liblinphone reads as a number and a name.
        {"application/vnd.gsma.rcs-ft-http+xml",
         R"(<?xml version="1.0"?><file><file-info type="file"><file-size/><file-name/><data url="x"/></file-info></file>)", "415"},
        {"message/external-body;access-type=URL;URL=\"\"", "", "415"},
        {"message/cpim", "From: <<<\r\nNS: ;;\r\n\r\nContent-Type: \r\n", "415"},
        {"multipart/mixed;boundary=b1", "--b1\r\nContent-Type: application/im-iscomposing+xml\r\n\r\n<isComposing>&&<\r\n--b1", "415"},
        {"application/resource-lists+xml", "<resource-lists><list><entry uri=\"&&<<\"/></resource-lists", "415"},
        {"application/pidf+xml", "<presence><tuple>&&<</presence", "415"},
        {"application/dialog-info+xml", "<dialog-info><dialog>&<</dialog-info", "415"},
        {"application/file-transfer", "<file-transfer><name>&&<</file-transfer", "200"},
        {"Text/Plain;charset=x-unknown", "\xff\xfe&<", "200"},
    };
    for (const Case& c : cases) {
        Sipp client(Sipp::Options("message_uac").to(engineAddress()).fill("code", c.code).key("content_type", c.contentType).key("body", c.body));
        EXPECT_TRUE(client.passed()) << c.contentType << "\n" << client.messages();
        if (std::string(c.code) != "200") continue;
        auto reported = events_.next(Kind::InstantMessage);
        ASSERT_TRUE(reported) << c.contentType;
        EXPECT_EQ(reported->message.msgBody, c.body + std::string("\r\n")) << c.contentType;
    }
    EXPECT_FALSE(events_.next(Kind::InstantMessage, std::chrono::milliseconds(0))) << "a refused message reached the app";
    expectACallIsServed();
}

// liblinphone also throws on INVITEs into a chat room (a "text" Contact) whose
// lifetime or participant list is malformed, and nothing stops those before
// it. The throw ends in the engine thread's last resort: logged, and the
// process and the engine's thread go on. (belle-sip's loop stays marked as
// running, so the stack itself no longer serves.)
TEST_F(MalformedInputTest, AThrowFromTheStackIsLoggedAndTheEngineThreadGoesOn) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "what the throw left behind in the stack is never freed, which LeakSanitizer reports";
#endif
    struct Case {
        const char* lifetime;
        const char* list;
    };
    const Case cases[] = {
        {"soon", R"(<?xml version="1.0"?><resource-lists xmlns="urn:ietf:params:xml:ns:resource-lists"><list><entry uri="sip:102@127.0.0.1"/></list></resource-lists>)"},
        {"60", R"(<?xml version="1.0"?><resource-lists><list>&&<<</resource-lists)"},
    };
    for (const Case& c : cases) {
        std::ofstream(logFile_, std::ios::trunc).close();
        EventRecorder events;
        Engine engine(events);
        start(engine, events);
        Sipp client(Sipp::Options("uac_chat_invite").to("127.0.0.1:" + std::to_string(engine.listeningPort("udp")))
                        .key("lifetime", c.lifetime).key("list", c.list));
        ASSERT_TRUE(client.passed()) << client.messages();
        // A task of the engine thread runs after the iteration that received the INVITE.
        EXPECT_GE(engine.createAccount(), 0) << "the engine thread is gone";
        EXPECT_NE(coreLog().find("the SIP stack threw on received input and may serve no more"), std::string::npos) << c.lifetime;
    }
}

}  // namespace
}  // namespace telvox_core::engine::testing
