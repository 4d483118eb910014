#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace telvox_core::engine {

// The part of pjsua2's endpoint configuration document ("EpConfig") that this
// core honours, plus its own private entry "CoreConfig".
struct EpConfig {
    // UaConfig
    std::string userAgent;
    unsigned maxCalls = 4;
    std::vector<std::string> stunServer;
    // The DNS servers the stack asks ("address" or "address:port"); none:
    // the system's.
    std::vector<std::string> nameserver;
    // LogConfig
    unsigned logLevel = 3;
    unsigned msgLogging = 1;
    std::string logFilename;
    // MediaConfig
    unsigned ecTailLen = 200;  // 0 switches echo cancellation off
    bool noVad = false;
    // CoreConfig: "system" uses the machine's sound devices, "null" the core's
    // own silent devices (machines without a sound card: CI, servers).
    std::string audioDevices = "system";
    int sipPort = -1;  // UDP and TCP listening port; -1 picks a free one
    // Hosts (addresses or names) whose requests outside a dialog are taken
    // besides those of the accounts' registrars and proxies; any port.
    std::vector<std::string> trustedHosts;

    friend bool operator==(const EpConfig&, const EpConfig&) = default;

    // Throws json_fields::ConfigError naming the offending path.
    static EpConfig fromJson(const nlohmann::ordered_json& json);
    static EpConfig fromJsonText(const std::string& text);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
};

}  // namespace telvox_core::engine
