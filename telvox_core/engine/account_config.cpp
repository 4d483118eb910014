/*
 * Converts the account configuration between its JSON document and the struct, and answers
 * questions about it. Reading goes section by section, with a path carried along so that an error
 * names the exact field. Writing produces the same nesting, so that fromJson can read what toJson
 * wrote. The text form for people is separate and hides the credential data.
 */
#include "telvox_core/engine/account_config.h"

#include "platform/core/ascii_text.h"
#include "telvox_core/engine/json_fields.h"

namespace telvox_core::engine {

using json_fields::Json;
using json_fields::read;

namespace {

AuthCred readCred(const Json& item, const std::string& path) {
    if (!item.is_object()) throw json_fields::ConfigError(path + ": expected an object");
    AuthCred cred;
    read(item, "scheme", path, cred.scheme);
    read(item, "realm", path, cred.realm);
    read(item, "username", path, cred.username);
    read(item, "dataType", path, cred.dataType);
    read(item, "data", path, cred.data);
    // Checked here because read only fills in a number; a value such as 2 would otherwise be kept
    // with no meaning for the data field.
    if (cred.dataType != AuthCred::kPlainPassword && cred.dataType != AuthCred::kHa1Digest) {
        throw json_fields::ConfigError(path + ".dataType: expected 0 (password) or 1 (HA1 digest)");
    }
    return cred;
}

}  // namespace

// Leaves out the keep-alive interval, RTP ports and capture device: changing rtpPort from 4000 to
// 5000 makes two configurations unequal but gives false here. The lists compare in order, so
// swapping two proxies counts as a difference.
bool AccountConfig::registrationDiffers(const AccountConfig& other) const {
    return registrarUri != other.registrarUri || idUri != other.idUri || proxies != other.proxies ||
           authCreds != other.authCreds || timeoutSec != other.timeoutSec || registerOnAdd != other.registerOnAdd;
}

std::string AccountConfig::transport() const {
    // Only one address decides: if there is a first proxy without the parameter, the answer is
    // "udp" even when the registrar asks for TCP.
    const std::string& target = proxies.empty() ? registrarUri : proxies.front();
    // Lower-casing makes the match ignore case: "sip:host;Transport=TCP" gives "tcp", while
    // ";transport=tls" or no parameter gives "udp".
    return platform::asciiLower(target).find(";transport=tcp") != std::string::npos ? "tcp" : "udp";
}

AccountConfig AccountConfig::fromJson(const Json& json) {
    const Json& acc = json_fields::document(json, "AccountConfig");
    AccountConfig config;
    read(acc, "idUri", "AccountConfig", config.idUri);
    if (const Json* reg = json_fields::child(acc, "AccountRegConfig", "AccountConfig")) {
        const std::string path = "AccountConfig.AccountRegConfig";
        read(*reg, "registrarUri", path, config.registrarUri);
        read(*reg, "timeoutSec", path, config.timeoutSec);
        read(*reg, "registerOnAdd", path, config.registerOnAdd);
    }
    if (const Json* sip = json_fields::child(acc, "AccountSipConfig", "AccountConfig")) {
        const std::string path = "AccountConfig.AccountSipConfig";
        read(*sip, "proxies", path, config.proxies);
        if (auto it = sip->find("authCreds"); it != sip->end()) {
            // A present null is refused too, as it is not a list; only a missing key leaves the
            // credentials empty.
            if (!it->is_array()) throw json_fields::ConfigError(path + ".authCreds: expected a list");
            for (size_t i = 0; i < it->size(); ++i) {
                // The index goes into the path, so a bad dataType in the second entry is reported
                // at "AccountConfig.AccountSipConfig.authCreds[1].dataType".
                config.authCreds.push_back(readCred((*it)[i], path + ".authCreds[" + std::to_string(i) + "]"));
            }
        }
    }
    if (const Json* nat = json_fields::child(acc, "AccountNatConfig", "AccountConfig")) {
        read(*nat, "udpKaIntervalSec", "AccountConfig.AccountNatConfig", config.udpKaIntervalSec);
    }
    if (const Json* media = json_fields::child(acc, "AccountMediaConfig", "AccountConfig")) {
        const std::string mediaPath = "AccountConfig.AccountMediaConfig";
        if (const Json* transport = json_fields::child(*media, "TransportConfig", mediaPath)) {
            const std::string path = mediaPath + ".TransportConfig";
            read(*transport, "port", path, config.rtpPort);
            read(*transport, "portRange", path, config.rtpPortRange);
        }
    }
    if (const Json* video = json_fields::child(acc, "AccountVideoConfig", "AccountConfig")) {
        read(*video, "defaultCaptureDevice", "AccountConfig.AccountVideoConfig", config.defaultCaptureDevice);
    }
    return config;
}

AccountConfig AccountConfig::fromJsonText(const std::string& text) {
    // With exceptions turned off, the parser returns a discarded value on bad text; it is turned
    // into a ConfigError so that callers handle one error type for syntax and content.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) throw json_fields::ConfigError("the account configuration is not valid JSON");
    return fromJson(json);
}

Json AccountConfig::toJson() const {
    // Starts as an array, not as a default null: with no credentials the document then holds [],
    // which fromJson accepts, whereas it would refuse null.
    Json creds = Json::array();
    for (const AuthCred& c : authCreds) {
        // The library makes an object of a braced list whose items are all pairs starting with a
        // string. The data goes out unmasked, since the document has to be complete; use toString
        // for logs.
        creds.push_back({{"scheme", c.scheme}, {"realm", c.realm}, {"username", c.username}, {"dataType", c.dataType}, {"data", c.data}});
    }
    Json acc;
    acc["idUri"] = idUri;
    acc["AccountRegConfig"] = {{"registrarUri", registrarUri}, {"registerOnAdd", registerOnAdd}, {"timeoutSec", timeoutSec}};
    acc["AccountSipConfig"] = {{"proxies", proxies}, {"authCreds", creds}};
    acc["AccountNatConfig"] = {{"udpKaIntervalSec", udpKaIntervalSec}};
    acc["AccountMediaConfig"] = {{"TransportConfig", {{"port", rtpPort}, {"portRange", rtpPortRange}}}};
    acc["AccountVideoConfig"] = {{"defaultCaptureDevice", defaultCaptureDevice}};
    return Json{{"AccountConfig", acc}};
}

std::string AccountConfig::toString() const {
    std::string proxyList;
    for (const auto& p : proxies) proxyList += (proxyList.empty() ? "" : ", ") + p;
    std::string creds;
    for (const auto& c : authCreds) {
        // The explicit std::string is needed because two character pointers cannot be added.
        creds += (creds.empty() ? "" : ", ") + std::string("AuthCred(scheme: ") + c.scheme + ", realm: " + c.realm +
                 ", username: " + c.username + ", dataType: " + std::to_string(c.dataType) + ", data: ***)";
    }
    return "AccountConfig(idUri: " + idUri + ", registrarUri: " + registrarUri + ", timeoutSec: " + std::to_string(timeoutSec) +
           ", registerOnAdd: " + (registerOnAdd ? "true" : "false") + ", proxies: [" + proxyList + "], authCreds: [" + creds +
           "], udpKaIntervalSec: " + std::to_string(udpKaIntervalSec) + ", rtpPort: " + std::to_string(rtpPort) +
           ", rtpPortRange: " + std::to_string(rtpPortRange) +
           ", defaultCaptureDevice: " + std::to_string(defaultCaptureDevice) + ")";
}

}  // namespace telvox_core::engine
