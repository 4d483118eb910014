#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace test_support {

// One sipp run of a scenario from tests/peers/sipp, bound to 127.0.0.1 (or
// another loopback address).
// Everything sipp sent and received is kept in its message trace.
class Sipp {
public:
    struct Options {
        explicit Options(std::string scenarioName) : scenario(std::move(scenarioName)) {}
        // The party a UAC scenario talks to ("host:port").
        Options& to(std::string hostPort) { remote = std::move(hostPort); return *this; }
        Options& tcp() { transport = "t1"; return *this; }
        // The loopback address sipp sends from (any of 127.0.0.0/8).
        Options& from(std::string address) { localAddress = std::move(address); return *this; }
        Options& key(std::string name, std::string value) { keys.emplace_back(std::move(name), std::move(value)); return *this; }
        // Replaces "@name@" in the scenario before sipp reads it, for the places
        // where sipp takes no [key] (a response's status code).
        Options& fill(std::string name, std::string value) { fills.emplace_back(std::move(name), std::move(value)); return *this; }
        Options& times(int n) { calls = n; return *this; }
        // Calls started a second (sipp's -r; its own default is 10).
        Options& rate(int perSecond) { callsPerSecond = perSecond; return *this; }
        // sipp's default pause: what a bare <pause/> of the scenario waits.
        Options& pause(int milliseconds) { defaultPause = milliseconds; return *this; }
        // For floods: no message trace (it would hold every body), and the
        // run may last longer than the usual minute.
        Options& flood(std::chrono::seconds lasting) { traced = false; timeout = lasting; return *this; }

        std::string scenario;            // file name without ".xml"
        int port = 0;                    // sipp's own SIP port; 0 picks a free one
        std::string remote;
        std::string transport = "u1";    // sipp's -t: "u1" UDP, "t1" TCP
        std::string localAddress = "127.0.0.1";  // sipp's -i
        std::vector<std::pair<std::string, std::string>> keys;   // [key] values of the scenario
        std::vector<std::pair<std::string, std::string>> fills;  // @name@ values of the scenario
        int calls = 1;                   // -m
        int callsPerSecond = 0;          // -r; 0 keeps sipp's own
        int defaultPause = 0;            // -d, milliseconds; 0 keeps sipp's own
        bool traced = true;              // -trace_msg into messages()
        std::chrono::seconds timeout{60};  // -timeout: the whole run's
    };

    explicit Sipp(Options options);
    ~Sipp();  // stops the peer and removes its files

    int port() const { return port_; }
    // Waits for sipp to finish its scenario; true when it passed.
    bool passed(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // sipp's trace of the messages it sent and received.
    std::string messages() const;
    std::string output() const { return process_->output(); }
    // What sipp found wrong: the unexpected messages it received.
    std::string errors() const;

private:
    int port_ = 0;
    std::string folder_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
