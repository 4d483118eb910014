#pragma once

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/peers/fake_pbx/request.h"
#include "tests/peers/fake_pbx/script_rule.h"

namespace peers {

// Runs the fake PBX program for a test: starts it on a free loopback port,
// waits until it listens, offers its CA file, scripting and request log, and
// stops it. Construction throws when the fake does not come up.
class FakePbx {
public:
    struct Account {
        const char* userName;
        const char* password;
        int userId;
    };
    // The demo domain's sign-in data.
    static constexpr const char* kDomain = "demo.pbx.test";
    static constexpr Account kOperator{"operator", "demo", 101};
    static constexpr Account kSupervisor{"supervisor", "demo", 102};

    struct Options {
        // A further listener, such as {"127.0.0.2", 443} for a redirect whose
        // location drops the port; port 0 picks a free one.
        std::optional<std::pair<std::string, int>> secondListener{};
        std::chrono::seconds tokenLifetime{3600};
        // How many call-history entries the fake generates; none for the demo's 23.
        std::optional<int> historyEntries{};
        // Domain users and domain address-book entries generated beside the demo's.
        int directoryUsers = 0;
        int addressBookEntries = 0;
        // The tokens' "application_proxy" claim (a file relay's HOST:PORT); none for null.
        std::optional<std::string> applicationProxy{};
    };

    // The demo's kinds of call-history entries, in the order the generated
    // history repeats them.
    enum class HistoryKind { incoming, outgoing, missed, failedOutgoing, voiceMail, group, conference };

    FakePbx();
    explicit FakePbx(const Options& options);
    ~FakePbx();
    FakePbx(const FakePbx&) = delete;
    FakePbx& operator=(const FakePbx&) = delete;

    const std::string& caFile() const { return caFile_; }
    // "127.0.0.1:<port>": the PBX API host as the app's endpoint holds it.
    const std::string& endpoint() const { return endpoints_.front(); }
    // "https://127.0.0.1:<port>/webapi"
    std::string apiBaseUrl() const { return "https://" + endpoint() + "/webapi"; }
    // "127.0.0.2:<port>" of the second listener; "" without one.
    std::string secondEndpoint() const { return endpoints_.size() > 1 ? endpoints_[1] : std::string(); }

    void addRule(const peers::fake_pbx::ScriptRule& rule);
    void clearRules();
    void releaseStalled();
    std::vector<peers::fake_pbx::Request> requests() const;
    // Waits, in the fake, until it has logged `count` requests to `path` (""
    // for any path); false when `timeout` (at most 50 s) ran out first.
    bool waitForRequests(const std::string& path, std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
    void clearRequests();
    void setTokenLifetime(std::chrono::seconds lifetime);
    void setCaptchaRequired(bool required);
    std::string captchaAnswer() const;
    void expireTokens();
    // Adds a call-history entry of that kind at `at` (the fake's now when
    // none), before every entry that is not later; returns its JSON.
    nlohmann::ordered_json addHistoryEntry(HistoryKind kind,
                                           std::optional<std::chrono::system_clock::time_point> at = std::nullopt);
    void dropAddedHistory();
    // A call between SIP users `from` and `to` that was answered (ongoing)
    // or ended, as the local demo's registrar reports it; returns the
    // history entries it made or ended.
    nlohmann::ordered_json recordCall(const std::string& from, const std::string& to, bool answered, int seconds,
                                      bool ongoing = false);
    // The call history's times are written with this offset ("+03:00") and
    // its days counted in it.
    void setHistoryUtcOffset(std::chrono::minutes offset);

    // Stops the fake and returns its exit status: 0 when it stopped cleanly.
    int stop();

private:
    nlohmann::ordered_json control(const std::string& method, const std::string& what,
                                   const nlohmann::ordered_json& body = nullptr) const;

    pid_t pid_ = -1;
    std::string caFile_;
    std::vector<std::string> endpoints_;
};

// One operation of the /_control endpoints (see control_routes.h) of a fake
// PBX that runs at `endpoint` ("127.0.0.1:<port>") with the CA file
// `caFile`, such as one the demo's peers started: its JSON answer. Throws
// when the fake cannot be reached or refuses.
nlohmann::ordered_json controlFakePbx(const std::string& endpoint, const std::string& caFile,
                                      const std::string& method, const std::string& what,
                                      const nlohmann::ordered_json& body = nullptr);

}  // namespace peers
