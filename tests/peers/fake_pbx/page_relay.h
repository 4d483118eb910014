#pragma once

#include <mutex>
#include <nlohmann/json.hpp>

namespace peers::fake_pbx {

// The account page's go-between for tests, off until a test turns it on:
// the page posts to the program the messages a test hands in, in order, as
// the PBX's own page would, and reports back every message the program
// posts into the page. Shared by the listener threads.
class PageRelay {
public:
    void enable(bool on);
    bool enabled() const;

    // A message for the page to post to the program.
    void handIn(nlohmann::ordered_json message);
    // The messages handed in since the page last took them, oldest first.
    nlohmann::ordered_json takeHandedIn();
    // A message the program posted into the page.
    void report(nlohmann::ordered_json message);
    // Every message the program posted into the page, oldest first.
    nlohmann::ordered_json reported() const;

private:
    mutable std::mutex mutex_;
    bool enabled_ = false;
    nlohmann::ordered_json handedIn_ = nlohmann::ordered_json::array();
    nlohmann::ordered_json reported_ = nlohmann::ordered_json::array();
};

}  // namespace peers::fake_pbx
