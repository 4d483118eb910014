#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace telvox_core::engine {

// One digest credential of pjsua2's AuthCredInfo. dataType 0 holds the plain
// password, 1 the HA1 digest; the realm "*" matches any realm.
struct AuthCred {
    std::string scheme = "digest";
    std::string realm = "*";
    std::string username;
    int dataType = 0;
    std::string data;

    static constexpr int kPlainPassword = 0;
    static constexpr int kHa1Digest = 1;

    friend bool operator==(const AuthCred&, const AuthCred&) = default;
};

// The part of pjsua2's account configuration document ("AccountConfig") that
// this core honours.
struct AccountConfig {
    std::string idUri;
    // AccountRegConfig
    std::string registrarUri;
    unsigned timeoutSec = 300;
    bool registerOnAdd = true;
    // AccountSipConfig
    std::vector<std::string> proxies;
    std::vector<AuthCred> authCreds;
    // AccountNatConfig
    unsigned udpKaIntervalSec = 15;
    // AccountMediaConfig.TransportConfig: the RTP ports
    unsigned rtpPort = 4000;
    unsigned rtpPortRange = 0;
    // AccountVideoConfig
    int defaultCaptureDevice = -1;

    friend bool operator==(const AccountConfig&, const AccountConfig&) = default;

    // Whether the registration differs: registrar, identity, proxies (and so
    // the transport), credentials or expiry.
    bool registrationDiffers(const AccountConfig& other) const;
    // The transport the account's requests use: "tcp" when the first proxy (or
    // the registrar when there is none) asks for it, else "udp".
    std::string transport() const;

    // Throws json_fields::ConfigError naming the offending path.
    static AccountConfig fromJson(const nlohmann::ordered_json& json);
    static AccountConfig fromJsonText(const std::string& text);
    nlohmann::ordered_json toJson() const;
    // Credentials are masked.
    std::string toString() const;
};

}  // namespace telvox_core::engine
