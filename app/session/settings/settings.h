#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/core/box_store/box.h"
#include "app/core/models/app_enums.h"
#include "app/session/settings/config_document.h"
#include "app/session/settings/engine_settings_port.h"
#include "app/session/settings/log_sink.h"
#include "app/session/settings/settings_environment.h"
#include "app/session/settings/settings_table.h"
#include "app/session/settings/timed_steps.h"
#include "platform/core/error.h"

namespace corvala {

// A stored setting of the wrong kind (a text where a number belongs).
class SettingsError : public platform::Error {
public:
    using platform::Error::Error;
};

// The typed face of the box "settings": a getter per key, which gives the
// stored value or the key's default and never writes the default back, and
// setters that store the value and then push it where it takes effect (the
// SIP engine, the account document, the notification centre, the away
// timer). A setter never reports a failure of that second part to its caller:
// the value stays stored and the failure goes to the log at error level.
// Values a setter cannot accept (a transport other than "UDP" or "TCP", a port
// above 65535) throw std::invalid_argument before anything is stored.
class Settings {
public:
    struct Dependencies {
        // The open boxes "settings" and "user_subs"; they outlive Settings.
        store::Box& settings;
        store::Box& userSubs;
        // The window's account document (accountConfigProvider).
        std::shared_ptr<ConfigDocument> accountConfig;
        std::shared_ptr<EngineSettingsPort> engine;
        std::shared_ptr<SettingsEnvironment> environment;
        LogSink log;
    };

    // The pause between the steps of a transport change.
    static constexpr platform::Duration transportStepPause{2000};

    explicit Settings(Dependencies dependencies);
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    const store::Box& box() const { return settings_; }
    // For keys that have no setter here (the sign-in's saved-login keys).
    store::Box& box() { return settings_; }

    // A setting of the table (settings_table.h): the stored value or its
    // default. The getters below read their settings so.
    template <typename T>
    T get(const Setting<T>& setting) const;

    int awaySecs() const;
    void setAwaySecs(int seconds);
    bool presence() const;
    void setPresence(bool enabled);
    std::string accountUrl() const;
    std::string downloadsPath() const;
    void setDownloadsPath(const std::string& path);
    int afterCallTimeAfterOutgoing() const;
    int autoAnswerSecs() const;
    int ringLimitSecs() const;
    void setAutoAnswerSecs(int seconds);
    bool jumpInviteTabs() const;
    void setJumpInviteTabs(bool enabled);
    std::string recordsPath() const;
    void setRecordsPath(const std::string& path);
    int rtpPortRage() const;
    void setRtpPortRage(int ports);
    int rtpStartPortRange() const;
    void setRtpStartPortRange(int port);
    int logLevel() const;
    void setLogLevel(int level);
    std::string keepAliveType() const;
    void setKeepAliveType(const std::string& kind);
    int keepAliveInterval() const;
    void setKeepAliveInterval(int seconds);
    bool plc() const;
    void setPlc(bool enabled);
    bool noise() const;
    void setNoise(bool enabled);
    bool autoRecord() const;
    void setAutoRecord(bool enabled);
    std::string transport() const;
    // Starts the transport change and returns; see the .cpp.
    void setTransport(const std::string& transport);
    bool isChangingTransport() const { return transportChange_.isRunning(); }
    // Devices in their text form, name + "," + driver; none removes the key.
    std::optional<std::string> videoDeviceId() const;
    void setVideoDeviceId(const std::optional<std::string>& device);
    std::optional<std::string> playbackDeviceId() const;
    void setPlaybackDeviceId(const std::optional<std::string>& device);
    std::optional<std::string> captureDeviceId() const;
    void setCaptureDeviceId(const std::optional<std::string>& device);
    std::optional<std::string> ringingDeviceId() const;
    void setRingingDeviceId(const std::optional<std::string>& device);
    int inVolume() const;
    void setInVolume(int percent);
    int outVolume() const;
    void setOutVolume(int percent);
    // Stored under "regExpiresMin", in seconds.
    int regExpiresSec() const;
    void setRegExpiresSec(int seconds);
    bool systemNotifications() const;
    void setSystemNotifications(bool enabled);
    bool autoLogin() const;
    void setAutoLogin(bool enabled);
    // Start-up reads the language; the main window follows the key's changes.
    void setLang(const std::string& language);
    int microSense() const;
    void setMicroSense(int step);
    bool noiseCancel() const;
    void setNoiseCancel(bool enabled);
    bool autoVolume() const;
    void setAutoVolume(bool enabled);
    // The hosts of "trustedSipHosts", in the order written; the engine reads
    // them when it starts. The setter takes host names and addresses
    // separated by commas or blanks, and refuses the whole text when one of
    // them names no host ("host:port", "[::1]", "sip:pbx.example").
    std::vector<std::string> trustedSipHosts() const;
    void setTrustedSipHosts(const std::string& hosts);

    // Keys of the login and the favourites.
    std::vector<std::string> proxies() const;
    // Keys of "auth_data" entries: the credentials to sign in with at start
    // (none unless the user chose to be remembered), and the last ones used.
    std::optional<std::uint32_t> lastCredentials() const;
    void setLastCredentials(std::optional<std::uint32_t> authDataKey);
    std::optional<std::uint32_t> backingLastCredentials() const;
    void setBackingLastCredentials(std::uint32_t authDataKey);
    // Ids of a user's favourite contacts of one list.
    static std::string favouritesKey(std::string_view userName, ContactType type);
    std::vector<std::int64_t> favourites(std::string_view userName, ContactType type) const;
    void setFavourites(std::string_view userName, ContactType type, const std::vector<std::int64_t>& contactIds);

    // Calls onChange after every write or deletion of one of the keys, for as
    // long as the subscription lives.
    [[nodiscard]] store::Subscription getListenable(const std::vector<std::string_view>& keys,
                                                    std::function<void()> onChange);

    // After a successful sign-in: gives the engine the stored automatic
    // recording, recordings folder, comfort noise, log level, packet-loss
    // concealment and, for "sip_options", the keep-alive.
    void preload();

    // Kind "udp": the account's UDP keep-alive interval, written into the
    // account document and applied; any other kind: the SIP OPTIONS ping
    // interval. 0 switches that kind off. Throws what the engine throws.
    void changeKeepAliveInterval(int seconds, const std::string& kind);

private:
    template <typename T>
    std::optional<T> stored(std::string_view key) const;
    template <typename T>
    T storedOr(std::string_view key, T fallback) const;
    template <typename T>
    T byDefault(const Setting<T>& setting) const;
    std::variant<std::string, bool> computedDefault(Computed source) const;
    void put(std::string_view key, store::Value value);
    // Runs what a setter does after storing; a failure is logged, not thrown.
    void apply(std::string_view what, const std::function<void()>& effect) noexcept;
    void logFailure(std::string_view what, std::exception_ptr failure) noexcept;
    void writeAccountConfig(std::string_view path, int value);
    void reapplyAccountConfig();
    void applyTransport(const std::string& transport);
    void resubscribe();

    store::Box& settings_;
    store::Box& userSubs_;
    std::shared_ptr<ConfigDocument> accountConfig_;
    std::shared_ptr<EngineSettingsPort> engine_;
    std::shared_ptr<SettingsEnvironment> environment_;
    LogSink log_;
    TimedSteps transportChange_{transportStepPause};
};

}  // namespace corvala
