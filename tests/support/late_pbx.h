#pragma once

// The fake PBX answering late, for the close-it-mid-flight rows: it holds
// the requests to a path until the test lets them go, and the answer's
// arrival in the program shows in the REST log. Main thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/event_loop.h"

namespace test_support {

class LatePbx {
public:
    explicit LatePbx(peers::FakePbx& pbx) : pbx_(pbx) {}

    // From now on the requests of `method` to `path` wait for answer().
    void hold(const std::string& method, const std::string& path) {
        peers::fake_pbx::ScriptRule rule;
        rule.method = method;
        rule.path = path;
        rule.stall = true;
        pbx_.addRule(rule);
        path_ = path;
        held_ = requestsTo(path);
    }
    // Whether a request to the held path came since hold().
    bool reached() {
        return test_support::waitUntil([&] { return requestsTo(path_) > held_; });
    }
    // Lets the held requests go and waits until the program has their answers.
    void answer() {
        const std::size_t before = completions();
        pbx_.clearRules();
        EXPECT_TRUE(test_support::waitUntil([&] { return completions() > before; })) << "no answer arrived";
    }

private:
    std::size_t requestsTo(const std::string& path) const {
        const auto requests = pbx_.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const peers::fake_pbx::Request& request) { return request.path == path; });
    }
    std::size_t completions() const {
        return std::count_if(restLog_.lines.begin(), restLog_.lines.end(), [](const test_support::LogLine& line) {
            return line.text.find("Request completed") != std::string::npos;
        });
    }

    peers::FakePbx& pbx_;
    test_support::LogCapture restLog_;
    std::string path_;
    std::size_t held_ = 0;
};

}  // namespace test_support
