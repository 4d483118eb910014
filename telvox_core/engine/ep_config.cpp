/*
 * Turns the endpoint configuration document into an EpConfig and back, and renders one as text.
 * JSON text is parsed first and then takes the same path as an already parsed document, section by
 * section, into a config that starts out with its defaults. Input that cannot be used ends in a
 * ConfigError, so a caller gets a whole config or none.
 */
#include "telvox_core/engine/ep_config.h"

#include "telvox_core/engine/json_fields.h"

namespace telvox_core::engine {

using json_fields::Json;
using json_fields::read;

EpConfig EpConfig::fromJson(const Json& json) {
    const Json& ep = json_fields::document(json, "EpConfig");
    // A section the document lacks is skipped, so its fields keep the defaults set here.
    EpConfig config;
    if (const Json* ua = json_fields::child(ep, "UaConfig", "EpConfig")) {
        const std::string path = "EpConfig.UaConfig";
        read(*ua, "userAgent", path, config.userAgent);
        read(*ua, "maxCalls", path, config.maxCalls);
        read(*ua, "stunServer", path, config.stunServer);
        read(*ua, "nameserver", path, config.nameserver);
    }
    if (const Json* log = json_fields::child(ep, "LogConfig", "EpConfig")) {
        const std::string path = "EpConfig.LogConfig";
        read(*log, "level", path, config.logLevel);
        read(*log, "msgLogging", path, config.msgLogging);
        read(*log, "filename", path, config.logFilename);
    }
    // pjsua2 names the container "MediaConfig"; "MedConfig" (the member's name)
    // is accepted as well.
    const Json* media = json_fields::child(ep, "MediaConfig", "EpConfig");
    // Looked up only when "MediaConfig" is absent: with both present, "MedConfig" is ignored, not
    // merged. Errors name the path "EpConfig.MediaConfig" in either case.
    if (!media) media = json_fields::child(ep, "MedConfig", "EpConfig");
    if (media) {
        const std::string path = "EpConfig.MediaConfig";
        read(*media, "ecTailLen", path, config.ecTailLen);
        read(*media, "noVad", path, config.noVad);
    }
    if (const Json* core = json_fields::child(ep, "CoreConfig", "EpConfig")) {
        const std::string path = "EpConfig.CoreConfig";
        read(*core, "audioDevices", path, config.audioDevices);
        read(*core, "sipPort", path, config.sipPort);
        read(*core, "trustedHosts", path, config.trustedHosts);
        // The match is exact: "System" throws "EpConfig.CoreConfig.audioDevices: expected ...".
        if (config.audioDevices != "system" && config.audioDevices != "null") {
            throw json_fields::ConfigError(path + ".audioDevices: expected \"system\" or \"null\"");
        }
    }
    return config;
}

EpConfig EpConfig::fromJsonText(const std::string& text) {
    // With exceptions switched off, a syntax error yields a discarded value, which must be tested
    // for before fromJson looks into it.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw json_fields::ConfigError("the endpoint configuration is not valid JSON");
    return fromJson(json);
}

Json EpConfig::toJson() const {
    Json ep;
    ep["UaConfig"] = {{"userAgent", userAgent}, {"maxCalls", maxCalls}, {"stunServer", stunServer}, {"nameserver", nameserver}};
    ep["LogConfig"] = {{"level", logLevel}, {"msgLogging", msgLogging}, {"filename", logFilename}};
    ep["MediaConfig"] = {{"ecTailLen", ecTailLen}, {"noVad", noVad}};
    ep["CoreConfig"] = {{"audioDevices", audioDevices}, {"sipPort", sipPort}, {"trustedHosts", trustedHosts}};
    // The double braces make an object with the one key "EpConfig", the name fromJson asks for;
    // single braces would make a two-element array.
    return Json{{"EpConfig", ep}};
}

std::string EpConfig::toString() const {
    // Joins with a separator before every value once text has content: {"a", "b"} gives "a, b",
    // and an empty list prints as [].
    const auto list = [](const std::vector<std::string>& values) {
        std::string text;
        for (const auto& value : values) text += (text.empty() ? "" : ", ") + value;
        return text;
    };
    return "EpConfig(userAgent: " + userAgent + ", maxCalls: " + std::to_string(maxCalls) + ", stunServer: [" + list(stunServer) +
           "], nameserver: [" + list(nameserver) + "], logLevel: " + std::to_string(logLevel) + ", msgLogging: " + std::to_string(msgLogging) +
           ", logFilename: " + logFilename + ", ecTailLen: " + std::to_string(ecTailLen) +
           ", noVad: " + (noVad ? "true" : "false") + ", audioDevices: " + audioDevices +
           ", sipPort: " + std::to_string(sipPort) + ", trustedHosts: [" + list(trustedHosts) + "])";
}

}  // namespace telvox_core::engine
