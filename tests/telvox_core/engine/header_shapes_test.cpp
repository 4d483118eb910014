// What the PBX relays reaches liblinphone, whose code assumes things of the
// addresses it reads (a chat from a tel: address crashed it): the engine
// registered as 101 at kamailio, as the app runs it, takes each request the
// request gate forwards with each address of every URI scheme, answers each,
// and serves the next chat and call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/kamailio.h"
#include "tests/support/sip_datagrams.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

using Kind = EventRecorder::Kind;
using test_support::Kamailio;
using test_support::SipDatagrams;
using test_support::Sipp;

// An address in every form a peer may write, for a user at a host.
struct Scheme {
    const char* name;
    std::string (*address)(const std::string& user, const std::string& host);
    // belle-sip reads it: a From or To it cannot read it leaves out, and its
    // 400 for the request that lacks them lacks them too, which a proxy drops
    // (and answers 408 half a minute later); a Contact it leaves out; a
    // request line it cannot read makes the datagram no request.
    bool readable = true;
};
const Scheme kSchemes[] = {
    {"sip", [](const std::string& user, const std::string& host) { return "<sip:" + user + "@" + host + ">"; }},
    {"sips", [](const std::string& user, const std::string& host) { return "<sips:" + user + "@" + host + ">"; }},
    {"tel", [](const std::string&, const std::string&) { return std::string("<tel:+100>"); }},
    {"tel with a context", [](const std::string&, const std::string&) { return std::string("<tel:+100;phone-context=demo.pbx.test>"); }},
    {"urn", [](const std::string&, const std::string&) { return std::string("<urn:uuid:f81d4fae-7dec-11d0-a765-00a0c91e6bf6>"); }},
    {"im", [](const std::string& user, const std::string& host) { return "<im:" + user + "@" + host + ">"; }},
    {"mailto", [](const std::string& user, const std::string& host) { return "<mailto:" + user + "@" + host + ">"; }},
    {"sip without a user", [](const std::string&, const std::string& host) { return "<sip:" + host + ">"; }},
    {"no scheme", [](const std::string& user, const std::string& host) { return "<" + user + "@" + host + ">"; }, false},
    {"sip without a host", [](const std::string& user, const std::string&) { return "<sip:" + user + "@>"; }, false},
    {"bare sip", [](const std::string&, const std::string&) { return std::string("<sip:>"); }, false},
    {"wildcard", [](const std::string&, const std::string&) { return std::string("*"); }, false},
};

enum class Header { from, to, contact, requestUri };
const std::pair<Header, const char*> kHeaders[] = {
    {Header::from, "From"}, {Header::to, "To"}, {Header::contact, "Contact"}, {Header::requestUri, "Request-URI"}};

struct Method {
    const char* name;
    const char* headers;  // what the method needs besides the addresses
    const char* type;     // its body's, none without a body
    const char* body;
};
const Method kMethods[] = {
    {"INVITE", "", "application/sdp",
     "v=0\r\no=pbx 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio 9 RTP/AVP 0\r\n"
     "a=rtpmap:0 PCMU/8000\r\n"},
    {"MESSAGE", "", "text/plain", "hello"},
    {"SUBSCRIBE", "Event: x-lostcalls\r\nExpires: 60\r\n", nullptr, nullptr},
    {"NOTIFY", "Event: x-lostcalls\r\nSubscription-State: active;expires=60\r\n", nullptr, nullptr},
    {"REFER", "Refer-To: <sip:999@127.0.0.1>\r\n", nullptr, nullptr},
    {"INFO", "", nullptr, nullptr},
    {"OPTIONS", "Accept: application/sdp\r\n", nullptr, nullptr},
};

class HeaderShapesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        start(*engine_, events_, 3, {kTrustedHost});
        const int account = addAccount(*engine_, accountAt("101", registrar_.address()));
        ASSERT_EQ(nextRegistration(events_, account)->reg.code, 200u);
    }

    // One request outside any dialog with the address `shaped` as `scheme`
    // writes it: through the registrar, or, where the registrar cannot route
    // it (a Request-URI) or cannot relay the engine's answer (an address
    // belle-sip cannot read), straight from a host the engine trusts. Its
    // final answer; 0 for none. A call that rings is declined.
    int answerTo(const Method& method, Header shaped, const Scheme& scheme) {
        const bool straight = shaped == Header::requestUri || (shaped != Header::contact && !scheme.readable);
        SipDatagrams& peer = straight ? trustedPeer_ : pbxPeer_;
        const std::string to = straight ? "127.0.0.1:" + std::to_string(engine_->listeningPort("udp")) : registrar_.address();
        const std::string tag = "shape-" + std::to_string(++sent_);
        const std::string callId = tag + "@127.0.0.1";
        const auto address = [&](Header header, const std::string& user, const std::string& host) {
            return header == shaped ? scheme.address(user, host) : "<sip:" + user + "@" + host + ">";
        };
        std::string requestUri = address(Header::requestUri, "101", to);
        requestUri = requestUri.front() == '<' ? requestUri.substr(1, requestUri.size() - 2) : requestUri;
        const std::string body = method.body ? method.body : "";
        const std::string via = "Via: SIP/2.0/UDP " + peer.hostPort() + ";branch=z9hG4bK-" + tag + ";rport\r\n";
        const std::string from = "From: " + address(Header::from, "pbx", "127.0.0.1") + ";tag=" + tag + "\r\n";
        peer.send(to, std::string(method.name) + " " + requestUri + " SIP/2.0\r\n" + via + from +
                          "To: " + address(Header::to, "101", "127.0.0.1") + "\r\n" + "Call-ID: " + callId +
                          "\r\nCSeq: 1 " + method.name + "\r\nContact: " + address(Header::contact, "pbx", peer.hostPort()) +
                          "\r\nMax-Forwards: 70\r\n" + method.headers +
                          (method.type ? "Content-Type: " + std::string(method.type) + "\r\n" : "") +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::optional<std::string> answer;
        while (!(answer = peer.finalAnswer(callId, std::chrono::milliseconds(100)))) {
            if (auto ringing = events_.next(
                    [](const EventRecorder::Event& e) { return e.kind == Kind::CallState && e.call.state == InvState::Incoming; },
                    std::chrono::milliseconds(0))) {
                CallOpParam decline = engine_->defaultCallOpParam();
                decline.statusCode = 603;
                engine_->hangup(ringing->id, decline);
            }
            if (std::chrono::steady_clock::now() > deadline) return 0;
        }
        if (std::string(method.name) == "INVITE") {
            peer.send(to, "ACK " + requestUri + " SIP/2.0\r\n" + via + from + "To: " +
                              test_support::headerValue(*answer, "To") + "\r\nCall-ID: " + callId +
                              "\r\nCSeq: 1 ACK\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n");
        }
        return test_support::statusCode(*answer);
    }

    static constexpr const char* kTrustedHost = "127.0.0.2";
    Kamailio registrar_{"registrar.cfg", {{"PASSWORD", kPassword}}};
    SipDatagrams pbxPeer_;
    SipDatagrams trustedPeer_{kTrustedHost};
    int sent_ = 0;
};

TEST_F(HeaderShapesTest, EveryForwardedMethodWithAnAddressOfEverySchemeIsAnsweredAndTheEngineServesOn) {
    for (const Method& method : kMethods) {
        for (const auto& [header, headerName] : kHeaders) {
            for (const Scheme& scheme : kSchemes) {
                // A request line belle-sip cannot read is no request: it never
                // reaches the gate, and nothing answers it.
                if (header == Header::requestUri && !scheme.readable) continue;
                SCOPED_TRACE(std::string(method.name) + " with a " + headerName + " of " + scheme.name);
                EXPECT_GE(answerTo(method, header, scheme), 200) << "unanswered";
            }
        }
    }
    // Each call that rang was declined; the next chat and call are served.
    Sipp chat(Sipp::Options("message_uac").to(registrar_.address()).fill("code", "200").key("content_type", "text/plain").key("body", "still here"));
    EXPECT_TRUE(chat.passed()) << chat.messages();
    EXPECT_TRUE(events_.next([](const EventRecorder::Event& e) {
        return e.kind == Kind::InstantMessage && e.message.msgBody.starts_with("still here");
    })) << "the next chat reached the app";
    expectACallIsAnswered(registrar_.address());
}

}  // namespace
}  // namespace telvox_core::engine::testing
