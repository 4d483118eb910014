#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace test_support {

// baresip (Debian's baresip-core), a SIP user agent written by others, with a
// configuration folder of its own: one account `user`@127.0.0.1 that answers
// calls at once, a 440 Hz tone as its microphone, the audio it decodes written
// to WAV files, and its ctrl_tcp module for commands and events. Loopback only.
class Baresip {
public:
    explicit Baresip(const std::string& user);
    ~Baresip();  // stops the agent and removes its files
    Baresip(const Baresip&) = delete;
    Baresip& operator=(const Baresip&) = delete;

    int port() const { return port_; }
    std::string uri() const;  // sip:user@127.0.0.1:port

    // Runs a command of baresip's menu ("dial sip:...", "hangup", "transfer sip:...");
    // true when baresip accepted it.
    bool command(const std::string& line);
    // The first event of `type` ("CALL_ESTABLISHED", "CALL_DTMF_START", ...) that no
    // earlier call has taken, waiting for it if need be.
    std::optional<nlohmann::json> nextEvent(const std::string& type, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The largest |sample| of the audio baresip decoded in its calls so far.
    int loudestHeard() const;
    std::string log() const { return process_->output(); }

private:
    // The next netstring message from ctrl_tcp, or nothing once the deadline passed.
    std::optional<nlohmann::json> receive(std::chrono::steady_clock::time_point deadline);

    std::string user_;
    int port_ = 0;
    std::string folder_;
    std::unique_ptr<ChildProcess> process_;
    int control_ = -1;
    std::string pending_;  // bytes of ctrl_tcp not yet parsed
    std::vector<nlohmann::json> events_;
    std::vector<bool> taken_;
    int nextToken_ = 0;
};

}  // namespace test_support
