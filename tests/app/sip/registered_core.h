#pragma once

// The real SIP core as the tests meet it: the shipped documents with the
// endpoint on the null sound card (no sound server here), the account 101
// registered at kamailio, and far ends registered as 102.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/sip/sip_controller.h"
#include "app/state/sip_config_providers.h"
#include "support/kamailio.h"
#include "support/sipp.h"
#include "telvox/src/console.h"

namespace corvala::test {

inline constexpr const char* kPassword = "s3cret";

inline SipConfigSources documentsIn(const std::filesystem::path& folder) {
    const std::filesystem::path shipped = std::filesystem::path(CORVALA_ASSET_DIR) / "pjsip";
    std::filesystem::create_directories(folder / "pjsip");
    std::ifstream in(shipped / "config.json");
    auto endpoint = nlohmann::ordered_json::parse(in);
    endpoint["EpConfig"]["CoreConfig"] = {{"audioDevices", "null"}};
    std::ofstream(folder / "pjsip" / "config.json") << endpoint.dump();
    std::filesystem::copy_file(shipped / "account.json", folder / "pjsip" / "account.json");
    return {folder, "9.9.9"};
}

// The account 101 of the shipped document at the registrar, as the sign-in fills it in.
inline void registerAt(platform::state::Scope& scope, const test_support::Kamailio& registrar) {
    const auto account = scope.read(accountConfigProvider);
    const std::string server = "sip:" + registrar.address();
    account->set(config_path::idUri, "sip:101@127.0.0.1");
    account->set(config_path::registrarUri, server);
    account->set(config_path::proxies, nlohmann::ordered_json::array({server}));
    account->set(
        config_path::authCreds,
        nlohmann::ordered_json::array(
            {{{"scheme", "digest"}, {"realm", "*"}, {"username", "101"}, {"dataType", 0}, {"data", kPassword}}}));
    scope.read(sipControllerProvider)->registerAccount(account->text());
}

// The user 102 at the registrar, reached at the given sipp.
inline void registerFarEnd(const test_support::Kamailio& registrar, const test_support::Sipp& farEnd) {
    test_support::Sipp registration(test_support::Sipp::Options("register_uac")
                                        .to(registrar.address())
                                        .fill("user", "102")
                                        .fill("password", kPassword)
                                        .fill("contact_port", std::to_string(farEnd.port())));
    ASSERT_TRUE(registration.passed()) << registration.output();
}

// The binding's console; the SIP worker writes to it from its own thread.
class Console {
public:
    Console() {
        telvox::setConsoleSink([this](std::string_view line) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~Console() { telvox::setConsoleSink(nullptr); }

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

}  // namespace corvala::test
