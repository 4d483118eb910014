#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/session/settings/config_document.h"

namespace store {
class Box;
}

namespace corvala {

// The paths of the two documents that the app reads or writes; everything
// else in the shipped documents goes to the engine as it stands.
namespace config_path {
inline constexpr std::string_view endpoint = "EpConfig";
inline constexpr std::string_view userAgent = "EpConfig.UaConfig.userAgent";
inline constexpr std::string_view logFilename = "EpConfig.LogConfig.filename";
inline constexpr std::string_view idUri = "AccountConfig.idUri";
inline constexpr std::string_view registrarUri = "AccountConfig.AccountRegConfig.registrarUri";
inline constexpr std::string_view timeoutSec = "AccountConfig.AccountRegConfig.timeoutSec";
inline constexpr std::string_view proxies = "AccountConfig.AccountSipConfig.proxies";
inline constexpr std::string_view authCreds = "AccountConfig.AccountSipConfig.authCreds";
inline constexpr std::string_view udpKaIntervalSec = "AccountConfig.AccountNatConfig.udpKaIntervalSec";
inline constexpr std::string_view rtpPort = "AccountConfig.AccountMediaConfig.TransportConfig.port";
inline constexpr std::string_view rtpPortRange = "AccountConfig.AccountMediaConfig.TransportConfig.portRange";
inline constexpr std::string_view defaultCaptureDevice = "AccountConfig.AccountVideoConfig.defaultCaptureDevice";
}  // namespace config_path

// Where the shipped documents are and what goes into the user agent.
struct SipConfigSources {
    // The folder that holds "pjsip/config.json" and "pjsip/account.json".
    std::filesystem::path assetFolder;
    // The app's version text.
    std::string version;

    // The installed app: the documents beside the executable and this
    // build's version, the one the login and about pages show.
    static SipConfigSources ofApplication();
};

inline constexpr std::string_view endpointAsset = "pjsip/config.json";
inline constexpr std::string_view accountAsset = "pjsip/account.json";

// The shipped endpoint document with the user agent "corvala-windows-" +
// version. A missing or unreadable asset, text that is not JSON or a
// document without the objects of the paths above fails with the reason.
ConfigDocument loadEndpointDocument(const SipConfigSources& sources);

// The shipped account document with the stored registration expiry, UDP
// keep-alive interval and RTP port range of the box "settings" copied in;
// keys the box does not hold leave the shipped values. Fails as above, and
// when one of those settings holds something other than an integer.
ConfigDocument loadAccountDocument(const std::filesystem::path& assetFolder, const store::Box& settings);

}  // namespace corvala
