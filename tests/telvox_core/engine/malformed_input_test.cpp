#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <sstream>
#include <thread>

#include "telvox_core/engine/messenger.h"
#include "tests/support/kamailio.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sanitizer_build.h"
#include "tests/support/sip_datagrams.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Kamailio;
using test_support::RtpSink;
using test_support::Sipp;

// The line of a header ("Via: ...") of a SIP message, or "".
std::string headerLine(const std::string& message, const std::string& name) {
    const std::size_t start = message.find("\r\n" + name + ":");
    if (start == std::string::npos) return {};
    return message.substr(start + 2, message.find("\r\n", start + 2) - start - 2);
}

// The PBX's end of a registration over TCP: it takes the connection the
// engine opens to register, answers the REGISTER, and then sends requests
// over that connection, as the PBX does (sipp cannot send one larger than
// 64 KiB).
class TcpRegistrar {
public:
    TcpRegistrar() {
        listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listening_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listening_, 1);
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~TcpRegistrar() {
        ::close(connection_);
        ::close(listening_);
    }
    TcpRegistrar(const TcpRegistrar&) = delete;
    TcpRegistrar& operator=(const TcpRegistrar&) = delete;

    std::string address() const { return "127.0.0.1:" + std::to_string(port_) + ";transport=tcp"; }

    // Takes the engine's connection and answers its REGISTER with 200.
    bool answerRegistration() {
        pollfd incoming{listening_, POLLIN, 0};
        if (::poll(&incoming, 1, 10'000) != 1) return false;
        connection_ = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        const timeval bound{.tv_sec = 10, .tv_usec = 0};
        ::setsockopt(connection_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        while (received_.find("\r\n\r\n") == std::string::npos) {
            if (!receive()) return false;
        }
        const std::string request = received_.substr(0, received_.find("\r\n\r\n") + 4);
        received_.clear();
        return sendAll("SIP/2.0 200 OK\r\n" + headerLine(request, "Via") + "\r\n" + headerLine(request, "From") + "\r\n" +
                       headerLine(request, "To") + ";tag=r1\r\n" + headerLine(request, "Call-ID") + "\r\n" +
                       headerLine(request, "CSeq") + "\r\n" + headerLine(request, "Contact") +
                       ";expires=3600\r\nContent-Length: 0\r\n\r\n");
    }

    // A MESSAGE from 102 with a text body; the status code of its final
    // answer, empty when none came.
    std::string message(const std::string& body) {
        const std::string local = "127.0.0.1:" + std::to_string(port_);
        const std::string number = std::to_string(++sent_);
        sendAll("MESSAGE sip:101@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/TCP " + local + ";branch=z9hG4bK-" + number +
                "\r\nFrom: \"Ann\" <sip:102@127.0.0.1>;tag=a1\r\nTo: <sip:101@127.0.0.1>\r\n" +
                "Call-ID: big-" + number + "@127.0.0.1\r\nCSeq: 1 MESSAGE\r\nMax-Forwards: 70\r\n" +
                "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        for (;;) {
            // Provisional answers ("SIP/2.0 1xx") and keep-alives may come first.
            for (std::size_t at = received_.find("SIP/2.0 "); at != std::string::npos; at = received_.find("SIP/2.0 ", at + 1)) {
                if (received_.size() >= at + 11 && received_[at + 8] != '1') {
                    const std::string code = received_.substr(at + 8, 3);
                    received_.clear();
                    return code;
                }
            }
            if (!receive()) return {};
        }
    }

private:
    bool receive() {
        char buffer[4096];
        const auto n = ::recv(connection_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        received_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    bool sendAll(const std::string& text) {
        for (std::size_t sent = 0; sent < text.size();) {
            const auto n = ::send(connection_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    int listening_ = -1;
    int connection_ = -1;
    int port_ = 0;
    int sent_ = 0;
    std::string received_;
};

// Requests whose bodies liblinphone would parse itself, made malformed: each is
// answered, and the engine is still there for the call that follows.
class MalformedInputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    std::string engineAddress() { return "127.0.0.1:" + std::to_string(engine_->listeningPort("udp")); }

    void expectACallIsServed() { expectACallIsAnswered(engineAddress()); }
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

// No MESSAGE through the PBX is larger than the bound; a larger one (over
// TCP, from the registrar the engine is registered at) is refused unread, so
// that no chat has to keep it.
// So is a text with a NUL byte, which the core and the app would cut there
// without a word.
TEST_F(MalformedInputTest, MessagesLargerThanThePbxRelaysOrHoldingANulAreRefusedUnread) {
    const struct {
        std::string body;
        const char* code;
    } cases[] = {
        {std::string(Messenger::kMaxBodyBytes, 'a'), "200"},
        {std::string(Messenger::kMaxBodyBytes + 1, 'a'), "413"},
        {std::string(4 * 1024 * 1024, 'a'), "413"},
        {std::string("seen\0unseen", 11), "400"},
    };
    TcpRegistrar pbx;
    const int account = addAccount(*engine_, accountAt("101", pbx.address()));
    ASSERT_TRUE(pbx.answerRegistration());
    ASSERT_TRUE(events_.next([account](const EventRecorder::Event& e) {
        return e.kind == Kind::RegState && e.id == account && e.reg.code == 200;
    })) << "not registered over TCP";
    for (const auto& c : cases) {
        EXPECT_EQ(pbx.message(c.body), c.code) << c.body.size();
        if (std::string(c.code) != "200") continue;
        auto reported = events_.next(Kind::InstantMessage);
        ASSERT_TRUE(reported) << c.body.size();
        EXPECT_EQ(reported->message.msgBody.size(), c.body.size());
    }
    EXPECT_NE(coreLog().find("refused: its body holds a NUL byte"), std::string::npos);
    EXPECT_FALSE(events_.next(Kind::InstantMessage, std::chrono::milliseconds(0))) << "a refused message reached the app";
    // Back on UDP, where the next call comes straight.
    engine_->modifyAccount(account, unregisteredAccount("101", "127.0.0.1:5060").toJson().dump());
    expectACallIsServed();
}


// Whether a line of the core log is a record of its own: its time, level and
// domain first ("2026-12-17 16:11:49.096 3 liblinphone: ...").
bool isRecord(const std::string& line) {
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd d ";
    if (line.size() < shape.size() || line.find(": ", shape.size()) == std::string::npos) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
    }
    return true;
}

// What a peer sends cannot add a line to the core log that reads as the
// engine's own, at the default level (where belle-sip quotes a datagram it
// could not parse) or at the debug level (which dumps SIP traffic): line
// breaks, tabs and what shows as nothing are escaped in every record.
TEST_F(MalformedInputTest, WhatPeersSendStaysOnTheLinesOfItsRecords) {
    const std::string forged = "\r\n2026-12-17 16:11:49.096 1 telvox: forged\tline\xe2\x80\x8b\xef\xbb\xbf\r\n";
    test_support::SipDatagrams peer;
    for (const int level : {3, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine_->setLoggingLevel(level);
        const std::string mark = "mark-" + std::to_string(level);
        Sipp sender(Sipp::Options("message_uac").to(engineAddress()).fill("code", "200").key("content_type", "text/plain").key("body", mark + forged));
        ASSERT_TRUE(sender.passed()) << sender.messages();
        ASSERT_TRUE(events_.next(Kind::InstantMessage));
        // A request line whose address belle-sip cannot read.
        peer.send(engineAddress(), "INFO <" + mark + "> SIP/2.0\r\nunparsable" + forged + "\r\n");
        const std::string unparsable = "Could not parse [INFO <" + mark + "> SIP/2.0\\r\\nunparsable\\r\\n";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (coreLog().find(unparsable) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::istringstream log(coreLog());
        std::size_t datagrams = 0;
        std::size_t bodies = 0;
        for (std::string line; std::getline(log, line);) {
            EXPECT_TRUE(isRecord(line)) << line;
            datagrams += line.find(unparsable) != std::string::npos;
            bodies += line.find(mark + "\\r\\n2026-12-17 16:11:49.096 1 telvox: forged\\tline\\u200b\\ufeff") != std::string::npos;
        }
        EXPECT_EQ(datagrams, 1u) << "belle-sip quotes what it could not parse";
        EXPECT_EQ(bodies, level >= 4 ? 1u : 0u) << "SIP traffic is in the log from level 4";
    }
}

// The engine registered as 101 at kamailio, as the app runs it: the PBX's
// requests reach it through kamailio. Each unwelcome request below is sent by
// a peer that waits 5 s after it and then calls.
class UnwelcomeRequestTest : public EngineFixture {
protected:
    void startRegistered(RequestFilter filter, const std::string& transport = "") {
        engine_->setRequestFilter(filter);
        start(*engine_, events_);
        account_ = addAccount(*engine_, accountAt("101", registrar_.address() + transport));
        expectRegistered();
    }

    void expectRegistered() {
        EXPECT_TRUE(events_.next([this](const EventRecorder::Event& e) {
            return e.kind == Kind::RegState && e.id == account_ && e.reg.code == 200 && e.account.regIsActive;
        })) << "not registered";
    }

    // The PBX's next call through kamailio rings, is answered and ends with its BYE.
    void expectTheNextCallIsAnswered() { expectACallIsAnswered(registrar_.address()); }

    // The lines of the core log that hold `text`.
    size_t logLinesWith(const std::string& text) const {
        const std::string log = coreLog();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }

    static constexpr const char* kThrew = "the SIP stack threw on received input";
    Kamailio registrar_{"registrar.cfg", {{"PASSWORD", kPassword}}};
    int account_ = -1;
};

struct Unwelcome {
    const char* what;
    Sipp::Options request;
};

constexpr const char* kParticipants =
    R"(<?xml version="1.0"?><resource-lists xmlns="urn:ietf:params:xml:ns:resource-lists"><list><entry uri="sip:102@127.0.0.1"/></list></resource-lists>)";

// Requests that make liblinphone throw, answered by none when they reach it.
const Unwelcome kThrowing[] = {
    {"a malformed typing notification",
     Sipp::Options("message_uac_then_pause").fill("code", "500").key("content_type", "application/im-iscomposing+xml").key("body", R"(<?xml version="1.0"?><isComposing><state>&&&<<</isComposing)")},
    {"a chat-room invitation whose lifetime is no number",
     Sipp::Options("uac_chat_invite").fill("code", "500").key("lifetime", "soon").key("list", kParticipants)},
};

// Requests liblinphone cannot take whole (it throws, or writes before its
// buffer): refused before it reads them, and the engine takes the next call.
TEST_F(UnwelcomeRequestTest, RequestsTheStackCannotTakeAreRefusedBeforeItReadsThem) {
    startRegistered(RequestFilter::refusing);
    const Unwelcome requests[] = {
        {"a chat-room invitation whose lifetime is no number",
         Sipp::Options("uac_chat_invite").fill("code", "488").key("lifetime", "soon").key("list", kParticipants)},
        {"a chat-room invitation with a malformed participant list",
         Sipp::Options("uac_chat_invite").fill("code", "488").key("lifetime", "60").key("list", R"(<?xml version="1.0"?><resource-lists><list>&&<<</resource-lists)")},
        {"a MESSAGE whose external body has a one-character URL",
         Sipp::Options("message_uac_then_pause").fill("code", "415").key("content_type", "message/external-body;access-type=URL;URL=x").key("body", "")},
    };
    for (const Unwelcome& unwelcome : requests) {
        SCOPED_TRACE(unwelcome.what);
        Sipp peer(Sipp::Options(unwelcome.request).to(registrar_.address()));
        ASSERT_TRUE(peer.passed()) << peer.messages();
        EXPECT_NE(peer.messages().find("SIP/2.0 4"), std::string::npos) << "refused:\n" << peer.messages();
        expectTheNextCallIsAnswered();
    }
    EXPECT_EQ(logLinesWith(kThrew), 0u);
}

// With the refusals off, liblinphone throws on such a request while the engine
// sleeps in the stack's poll; the throw is caught where the stack hands the
// request over, and the stack serves on: the next call is answered.
TEST_F(UnwelcomeRequestTest, AThrowOnAReceivedRequestIsCaughtAndTheStackServesOn) {
#if defined(CORVALA_ADDRESS_SANITIZER)
    GTEST_SKIP() << "what liblinphone had made for the request when it threw is never freed, which LeakSanitizer reports";
#endif
    startRegistered(RequestFilter::passing);
    size_t throws = 0;
    for (const Unwelcome& unwelcome : kThrowing) {
        SCOPED_TRACE(unwelcome.what);
        Sipp peer(Sipp::Options(unwelcome.request).to(registrar_.address()));
        ASSERT_TRUE(peer.passed()) << peer.messages();
        EXPECT_EQ(logLinesWith(std::string(kThrew) + " ("), ++throws);
        expectTheNextCallIsAnswered();
    }
    EXPECT_EQ(logLinesWith("and serves on"), throws);
}

// Without anything in front of the stack, the throw unwinds its loop and the
// stack serves no more: the engine reports the call it held ended, starts a
// new stack on the same UDP port (the old stack may keep its TCP one), which
// registers again before the peer calls 5 s later, with one line in the log.
// Registered over TCP, so that kamailio does not repeat the request to the
// new stack.
TEST_F(UnwelcomeRequestTest, AStackThatThrewIsStartedAgainAndTakesTheNextCall) {
#if defined(CORVALA_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the stack that threw is never freed, which LeakSanitizer reports";
#endif
    startRegistered(RequestFilter::absent, ";transport=tcp");
    const int udpPort = engine_->listeningPort("udp");
    RtpSink media;
    Sipp farEnd(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    const int held = engine_->createCall(account_);
    engine_->makeCall(held, "sip:102@127.0.0.1:" + std::to_string(farEnd.port()), engine_->defaultCallOpParam());
    ASSERT_TRUE(events_.next([&](const EventRecorder::Event& e) {
        return e.kind == Kind::CallState && e.id == held && e.call.state == InvState::Confirmed;
    }));
    size_t throws = 0;
    for (const Unwelcome& unwelcome : kThrowing) {
        SCOPED_TRACE(unwelcome.what);
        Sipp peer(Sipp::Options(unwelcome.request).to(registrar_.address()));
        expectRegistered();
        EXPECT_EQ(logLinesWith(std::string(kThrew) + " ("), ++throws);
        ASSERT_TRUE(peer.passed()) << peer.messages();
        expectTheNextCallIsAnswered();
    }
    EXPECT_EQ(logLinesWith("started again with its accounts"), throws);
    EXPECT_EQ(engine_->listeningPort("udp"), udpPort);
    const auto heldEvents = events_.callEvents(held);
    ASSERT_FALSE(heldEvents.empty());
    EXPECT_EQ(heldEvents.back().call.state, number(InvState::Disconnected));
    EXPECT_EQ(heldEvents.back().call.lastStatusCode, 500u);
}

}  // namespace
}  // namespace telvox_core::engine::testing
