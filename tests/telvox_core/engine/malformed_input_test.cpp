#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "telvox_core/engine/messenger.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::RtpSink;
using test_support::Sipp;

// A MESSAGE from 102 with a text body over a TCP connection of its own (sipp
// cannot send one larger than 64 KiB); the status code of the final answer,
// empty when none came.
std::string messageOverTcp(int port, const std::string& body) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const timeval bound{.tv_sec = 10, .tv_usec = 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return {};
    }
    socklen_t length = sizeof address;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string local = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const std::string request = "MESSAGE sip:101@127.0.0.1:" + std::to_string(port) + " SIP/2.0\r\n" +
                                "Via: SIP/2.0/TCP " + local + ";branch=z9hG4bK-" + std::to_string(body.size()) + "\r\n" +
                                "From: \"Ann\" <sip:102@" + local + ">;tag=a1\r\n" +
                                "To: <sip:101@127.0.0.1>\r\n" +
                                "Call-ID: big-" + std::to_string(body.size()) + "@127.0.0.1\r\n" +
                                "CSeq: 1 MESSAGE\r\nMax-Forwards: 70\r\nContent-Type: text/plain\r\n" +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < request.size();) {
        const auto n = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string answers;
    char buffer[4096];
    for (;;) {
        // Provisional answers ("SIP/2.0 1xx") may come first.
        for (std::size_t at = answers.find("SIP/2.0 "); at != std::string::npos; at = answers.find("SIP/2.0 ", at + 1)) {
            if (answers.size() >= at + 11 && answers[at + 8] != '1') {
                ::close(socket);
                return answers.substr(at + 8, 3);
            }
        }
        const auto n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        answers.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(socket);
    return {};
}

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

// No MESSAGE through the PBX is larger than the bound; a larger one (straight
// over TCP) is refused unread, so that no chat has to keep it. The answer is
// 400: liblinphone has no reason for 413.
TEST_F(MalformedInputTest, MessagesLargerThanThePbxRelaysAreRefusedUnread) {
    const struct {
        std::size_t bytes;
        const char* code;
    } cases[] = {
        {Messenger::kMaxBodyBytes, "200"},
        {Messenger::kMaxBodyBytes + 1, "400"},
        {4 * 1024 * 1024, "400"},
    };
    const int port = engine_->listeningPort("tcp");
    for (const auto& c : cases) {
        EXPECT_EQ(messageOverTcp(port, std::string(c.bytes, 'a')), c.code) << c.bytes;
        if (std::string(c.code) != "200") continue;
        auto reported = events_.next(Kind::InstantMessage);
        ASSERT_TRUE(reported) << c.bytes;
        EXPECT_EQ(reported->message.msgBody.size(), c.bytes);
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
