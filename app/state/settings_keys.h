/*
 * Gives the names under which single settings are stored, as compile-time constants that code uses
 * in place of repeated literals. Each view points at a literal, so it stays valid for the whole
 * run and can be kept or passed on freely. The texts must stay distinct, since two constants with
 * the same text would share one stored entry. Renaming a constant changes code only, while
 * changing its text leaves the values stored so far under a key that is no longer looked up.
 */
#pragma once

#include <string_view>

namespace corvala::settings_key {

// Keys of the box "settings". Their spelling is the stored form, mistakes
// included ("rtpPortRage"; "regExpiresMin" holds seconds).
inline constexpr std::string_view awaySecs = "awaySecs";
inline constexpr std::string_view presence = "presence";
inline constexpr std::string_view accountUrl = "accountUrl";
inline constexpr std::string_view downloadsPath = "downloadsPath";
inline constexpr std::string_view afterCallTimeAfterOutgoing = "afterCallTimeAfterOutgoing";
inline constexpr std::string_view autoAnswerSecs = "autoAnswerSecs";
inline constexpr std::string_view jumpInviteTabs = "jumpInviteTabs";
inline constexpr std::string_view recordsPath = "recordsPath";
// This key and the next are separate entries with differently spelled endings, "Rage" and "Range";
// copying one spelling to the other breaks the lookup.
inline constexpr std::string_view rtpPortRage = "rtpPortRage";
inline constexpr std::string_view rtpStartPortRange = "rtpStartPortRange";
inline constexpr std::string_view logLevel = "logLevel";
inline constexpr std::string_view keepAliveType = "keepAliveType";
inline constexpr std::string_view keepAliveInterval = "keepAliveInterval";
inline constexpr std::string_view plc = "plc";
inline constexpr std::string_view noise = "noise";
inline constexpr std::string_view autoRecord = "autoRecord";
inline constexpr std::string_view transport = "transport";
inline constexpr std::string_view videoDeviceId = "videoDeviceId";
inline constexpr std::string_view playbackDeviceId = "playbackDeviceId";
inline constexpr std::string_view captureDeviceId = "captureDeviceId";
inline constexpr std::string_view ringingDeviceId = "ringingDeviceId";
inline constexpr std::string_view inVolume = "inVolume";
inline constexpr std::string_view outVolume = "outVolume";
inline constexpr std::string_view regExpiresMin = "regExpiresMin";
inline constexpr std::string_view systemNotifications = "systemNotifications";
inline constexpr std::string_view autoLogin = "autoLogin";
inline constexpr std::string_view lang = "lang";
inline constexpr std::string_view microSense = "microSense";
inline constexpr std::string_view noiseCancel = "noiseCancel";
inline constexpr std::string_view autoVolume = "autoVolume";

// Keys that the login and the directory read and write.
inline constexpr std::string_view proxies = "proxies";
// Here the stored text is in snake case and differs from the constant's name, so look for
// "last_credentials" in a stored box, not for "lastCredentials".
inline constexpr std::string_view lastCredentials = "last_credentials";
inline constexpr std::string_view backingLastCredentials = "backing_last_credentials";

}  // namespace corvala::settings_key
