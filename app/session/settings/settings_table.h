#pragma once

// Every setting of the box "settings", declared once: its key as stored
// (mistakes included: "rtpPortRage"; "regExpiresMin" holds seconds), its type
// and its default. Settings reads and writes them; settingProvider
// (setting_values.h) makes each one a handle that widgets watch.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/session/settings/sip_config_documents.h"

namespace corvala {

// A default that Settings works out while the box holds no value.
enum class Computed {
    accountPage,          // text: "https://" + the API host + "/lk_new/#/user?corvala"
    engineDownloadsPath,  // text: the engine's downloads folder
    engineRecordsPath,    // text: the engine's recordings folder
    engineAutoRecord,     // flag: whether the engine records calls by itself
};

// A default that the account document holds at a path (an integer).
struct AccountDocumentValue {
    std::string_view path;
};

// One setting: a value of type T under a key. Settings compare by key, so a
// setting is also the key of its handle.
template <typename T>
struct Setting {
    std::string_view key;
    std::variant<T, Computed, AccountDocumentValue> byDefault;

    friend bool operator==(const Setting& a, const Setting& b) { return a.key == b.key; }
    friend bool operator<(const Setting& a, const Setting& b) { return a.key < b.key; }
};

using OptionalText = std::optional<std::string>;

namespace setting {

inline const Setting<int> awaySecs{"awaySecs", 320};
inline const Setting<bool> presence{"presence", true};
inline const Setting<std::string> accountUrl{"accountUrl", Computed::accountPage};
inline const Setting<std::string> downloadsPath{"downloadsPath", Computed::engineDownloadsPath};
inline const Setting<int> afterCallTimeAfterOutgoing{"afterCallTimeAfterOutgoing", 600};
inline const Setting<int> autoAnswerSecs{"autoAnswerSecs", -1};
// How long an incoming call may ring before it ends as missed: the caller's
// CANCEL may be lost, and a call from the same address is refused while one
// rings. A call must ring long enough to be answered: a stored limit under
// the shortest is not used.
inline const Setting<int> ringLimitSecs{"ringLimitSecs", 180};
inline constexpr int shortestRingLimitSecs = 30;
inline const Setting<bool> jumpInviteTabs{"jumpInviteTabs", false};
inline const Setting<std::string> recordsPath{"recordsPath", Computed::engineRecordsPath};
inline const Setting<int> rtpPortRage{"rtpPortRage", AccountDocumentValue{config_path::rtpPortRange}};
inline const Setting<int> rtpStartPortRange{"rtpStartPortRange", AccountDocumentValue{config_path::rtpPort}};
inline const Setting<int> logLevel{"logLevel", 3};
inline const Setting<std::string> keepAliveType{"keepAliveType", "udp"};
inline const Setting<int> keepAliveInterval{"keepAliveInterval", AccountDocumentValue{config_path::udpKaIntervalSec}};
// Packet-loss concealment, on unless the user turns it off: the engine's
// calls have always concealed lost packets, and off is the only switch
// that removes it.
inline const Setting<bool> plc{"plc", true};
inline const Setting<bool> noise{"noise", false};
inline const Setting<bool> autoRecord{"autoRecord", Computed::engineAutoRecord};
inline const Setting<std::string> transport{"transport", "UDP"};
// Devices in their text form, name + "," + driver; none: the engine's choice.
inline const Setting<OptionalText> videoDeviceId{"videoDeviceId", std::nullopt};
inline const Setting<OptionalText> playbackDeviceId{"playbackDeviceId", std::nullopt};
inline const Setting<OptionalText> captureDeviceId{"captureDeviceId", std::nullopt};
inline const Setting<OptionalText> ringingDeviceId{"ringingDeviceId", std::nullopt};
inline const Setting<int> inVolume{"inVolume", 100};
inline const Setting<int> outVolume{"outVolume", 100};
inline const Setting<int> regExpiresMin{"regExpiresMin", AccountDocumentValue{config_path::timeoutSec}};
// The registration expiries handed to the registrar, in seconds: an expiry
// of 0 removes the binding, registrars raise or refuse less than a minute,
// and the settings row takes four digits.
inline constexpr int shortestRegExpires = 60;
inline constexpr int longestRegExpires = 9999;
inline const Setting<bool> systemNotifications{"systemNotifications", true};
inline const Setting<bool> autoLogin{"autoLogin", false};
// None: the system's language.
inline const Setting<OptionalText> lang{"lang", std::nullopt};
inline const Setting<int> microSense{"microSense", 3};
inline const Setting<bool> noiseCancel{"noiseCancel", true};
inline const Setting<bool> autoVolume{"autoVolume", true};
// Who the app is on the event bus's broker when the broker URL names nobody.
inline const Setting<std::string> busUser{"busUser", "tovik"};
inline const Setting<std::string> busPassword{"busPassword", "tovik"};
// Hosts, apart from the account's registrar and proxy, whose SIP requests the
// engine takes as the PBX's (names or addresses, separated by commas or
// blanks); read when the engine starts, names resolved at each registration.
inline const Setting<std::string> trustedSipHosts{"trustedSipHosts", ""};

}  // namespace setting

// Keys of the same box that the login and the directory keep, not settings
// a user sets.
namespace settings_key {
inline constexpr std::string_view proxies = "proxies";
inline constexpr std::string_view lastCredentials = "last_credentials";
inline constexpr std::string_view backingLastCredentials = "backing_last_credentials";
}  // namespace settings_key

}  // namespace corvala
