#pragma once

// What the tests over the real SIP core share beside ControllerWindow: the
// account's password at kamailio, the far end 102 and the binding's console.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/console.h"
#include "platform/core/console.h"
#include "tests/support/kamailio.h"
#include "tests/support/sipp.h"

namespace corvala {

inline constexpr const char* kPassword = "s3cret";

// The user (102 unless given) at the registrar, reached at the given sipp.
inline void registerFarEnd(const test_support::Kamailio& registrar, const test_support::Sipp& farEnd,
                           const std::string& user = "102") {
    test_support::Sipp registration(test_support::Sipp::Options("register_uac")
                                        .to(registrar.address())
                                        .fill("user", user)
                                        .fill("password", kPassword)
                                        .fill("contact_port", std::to_string(farEnd.port())));
    ASSERT_TRUE(registration.passed()) << registration.output();
}

enum class Transport { udp, tcp };

// A MESSAGE of that type from 102 through the registrar to 101, answered
// 200, as sipp sends it: its body ends with CRLF.
inline void sendMessageThrough(const test_support::Kamailio& registrar, const std::string& contentType,
                               const std::string& body, Transport transport = Transport::udp) {
    test_support::Sipp::Options options = test_support::Sipp::Options("message_uac")
                                              .to(registrar.address())
                                              .fill("code", "200")
                                              .key("content_type", contentType)
                                              .key("body", body);
    if (transport == Transport::tcp) options.tcp();
    test_support::Sipp sender(options);
    ASSERT_TRUE(sender.passed()) << sender.output();
}

// sipp calling 101 through the registrar from `from` (its Contact user
// `contact`), with the header lines (one a line), its media to `rtpPort`; it
// waits for the answer and the BYE, or takes the refusal `refusal`.
struct IncomingCall {
    std::string from = "pbx";
    std::string contact = "pbx";
    std::string headers;  // may name [keys] below
    Transport transport = Transport::udp;
    std::vector<std::pair<std::string, std::string>> keys = {};
    std::string refusal = "603";
};
inline std::unique_ptr<test_support::Sipp> callingInThrough(const test_support::Kamailio& registrar, int rtpPort,
                                                            const IncomingCall& call) {
    test_support::Sipp::Options options = test_support::Sipp::Options("uac_invite")
                                              .to(registrar.address())
                                              .fill("from", call.from)
                                              .fill("contact", call.contact)
                                              .fill("headers", call.headers)
                                              .fill("refusal", call.refusal)
                                              .key("rtp_port", std::to_string(rtpPort));
    for (const auto& [name, value] : call.keys) options.key(name, value);
    if (call.transport == Transport::tcp) options.tcp();
    return std::make_unique<test_support::Sipp>(options);
}

// The binding's console; the SIP worker writes to it from its own thread.
class Console {
public:
    Console() {
        platform::setConsoleSink([this](std::string_view line) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~Console() { platform::setConsoleSink(nullptr); }

    std::vector<std::string> startingWith(const std::string& prefix) {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& line : lines_) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace corvala
