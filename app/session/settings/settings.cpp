/*
 * Keeps the application's settings in a key-value box and carries written values on to the SIP
 * engine, the shared account document and the window's environment. A read takes the stored value,
 * or else a default that is constant, taken from the account document or computed. Setters with an
 * effect store first and run the effect through apply, which logs a failure instead of throwing
 * it, so the box and the engine can differ after a failed push. Numeric account settings are
 * written into the document, which then goes to the engine whole. A transport change runs as timed
 * steps after its setter has returned.
 */
#include "app/session/settings/settings.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/session/settings/sip_config_documents.h"
#include "app/session/settings/stored_subscriptions.h"
#include "app/session/settings/transport_proxies.h"
#include "platform/core/guarded.h"
#include "platform/core/host_name.h"

namespace corvala {
namespace {

constexpr std::string_view udp = "udp";
constexpr int maxPort = 65535;

// Both ends are allowed: with 0 to 65535, the values 0 and 65535 pass while -1 and 65536 throw.
// Setters call this before storing, so a refused value leaves the old one in place.
void requireRange(std::string_view key, int value, int min, int max) {
    if (value < min || value > max) {
        throw std::invalid_argument("the setting \"" + std::string(key) + "\" takes " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", not " + std::to_string(value));
    }
}

// The comparison is exact and case-sensitive, so "udp" does not pass where "UDP" is listed.
void requireOneOf(std::string_view key, const std::string& value, std::initializer_list<std::string_view> allowed) {
    for (const auto choice : allowed) {
        if (value == choice) return;
    }
    std::string choices;
    for (const auto choice : allowed) choices += (choices.empty() ? "\"" : ", \"") + std::string(choice) + "\"";
    throw std::invalid_argument("the setting \"" + std::string(key) + "\" takes " + choices + ", not \"" + value + "\"");
}

// The words of a list separated by commas or blanks.
std::vector<std::string> listedWords(std::string_view text) {
    std::vector<std::string> words;
    constexpr std::string_view separators = ", \t\r\n";
    for (std::size_t at = text.find_first_not_of(separators); at != std::string_view::npos;
         at = text.find_first_not_of(separators, at)) {
        // The last word has no separator after it, so find_first_of gives npos and min clamps it
        // to the text's size. For "a, b" the first word spans 0 to 1 and the second 3 to 4; the
        // next search from 4 finds nothing and ends the loop. Runs of separators therefore yield
        // no empty words.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string listText(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) text += (text.empty() ? "" : ", ") + item;
    return "[" + text + "]";
}

[[noreturn]] void wrongKind(std::string_view key, const store::Value& value, std::string_view expected) {
    throw SettingsError("the setting \"" + std::string(key) + "\" holds " + value.kindName() + ", not " +
                        std::string(expected));
}

// The box and the account document hold 64-bit integers while settings use int; a value that does
// not fit, such as 3000000000 with a 32-bit int, is an error rather than being cut to another
// number.
int narrowed(std::string_view key, std::int64_t value) {
    if (!std::in_range<int>(value)) {
        throw SettingsError("the setting \"" + std::string(key) + "\" holds " + std::to_string(value) +
                            ", which is out of range");
    }
    return static_cast<int>(value);
}

// Removing the key, rather than storing an empty text, makes the next read fall back to the
// default.
void putOrRemove(store::Box& box, std::string_view key, const std::optional<std::string>& value) {
    if (value) {
        box.put(key, *value);
    } else {
        box.remove(key);
    }
}

// Negative numbers are refused before the cast, which would otherwise turn -1 into the plausible
// key 4294967295.
std::optional<std::uint32_t> authDataKey(std::string_view key, std::optional<int> stored) {
    if (!stored) return std::nullopt;
    if (*stored < 0) throw SettingsError("the setting \"" + std::string(key) + "\" holds a negative key");
    return static_cast<std::uint32_t>(*stored);
}

}  // namespace

Settings::Settings(Dependencies dependencies)
    : settings_(dependencies.settings),
      userSubs_(dependencies.userSubs),
      accountConfig_(std::move(dependencies.accountConfig)),
      engine_(std::move(dependencies.engine)),
      environment_(std::move(dependencies.environment)),
      log_(std::move(dependencies.log)) {
    // The members are tested, not the parameter, because the initializer list has already moved
    // the pointers and the log function out of it. The two boxes are references and need no such
    // test.
    if (!accountConfig_ || !engine_ || !environment_ || !log_) {
        throw std::invalid_argument("Settings needs its account document, engine, environment and log");
    }
}

// A stored null counts as absent.
template <typename T>
std::optional<T> Settings::stored(std::string_view key) const {
    // One read serves both the null test and the conversion. The kind must match T exactly: a
    // stored text "5" is not parsed for an int setting but raises SettingsError, and so does not
    // fall back to the default.
    const store::Value value = settings_.get(key);
    if (value.isNull()) return std::nullopt;
    if constexpr (std::is_same_v<T, int>) {
        if (!value.is<std::int64_t>()) wrongKind(key, value, "an integer");
        return narrowed(key, value.asInt());
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is<bool>()) wrongKind(key, value, "true or false");
        return value.asBool();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is<std::string>()) wrongKind(key, value, "a text");
        return value.asText();
    } else if constexpr (std::is_same_v<T, store::Value::TextList>) {
        if (!value.is<store::Value::TextList>()) wrongKind(key, value, "a list of texts");
        return value.as<store::Value::TextList>();
    } else {
        // The last branch is reached by elimination, so the assertion stops a new T from being
        // treated as a list of integers; such a type needs its own branch above.
        static_assert(std::is_same_v<T, store::Value::IntList>);
        if (!value.is<store::Value::IntList>()) wrongKind(key, value, "a list of integers");
        return value.as<store::Value::IntList>();
    }
}

template <typename T>
T Settings::storedOr(std::string_view key, T fallback) const {
    // The fallback replaces only an absent or null value; a value of the wrong kind still throws
    // from stored.
    auto value = stored<T>(key);
    return value ? std::move(*value) : std::move(fallback);
}

template <typename T>
T Settings::get(const Setting<T>& setting) const {
    if constexpr (std::is_same_v<T, OptionalText>) {
        // stored has no branch for OptionalText, so the text is read as std::string and converted
        // on return.
        if (auto text = stored<std::string>(setting.key)) return text;
    } else {
        if (auto value = stored<T>(setting.key)) return std::move(*value);
    }
    return byDefault(setting);
}

// Tries the constant first, then the one other source that suits T: the account document for int,
// a computed value for std::string or bool. A document default is read at each call, so it follows
// later edits: while the document holds 600 at the path the setting reads 600, and after a write
// of 300 it reads 300, as long as nothing is stored under the key.
template <typename T>
T Settings::byDefault(const Setting<T>& setting) const {
    if (const T* constant = std::get_if<T>(&setting.byDefault)) return *constant;
    if constexpr (std::is_same_v<T, int>) {
        if (const auto* document = std::get_if<AccountDocumentValue>(&setting.byDefault)) {
            return narrowed(setting.key, accountConfig_->intAt(document->path));
        }
    }
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
        if (const auto* computed = std::get_if<Computed>(&setting.byDefault)) {
            // std::get throws std::bad_variant_access when the source yields the other type, for
            // example a bool setting that names Computed::accountPage.
            return std::get<T>(computedDefault(*computed));
        }
    }
    throw std::logic_error("the setting \"" + std::string(setting.key) + "\" has a default of another type");
}

// Nothing is cached: the engine or the environment is asked each time, and whatever it throws
// passes through the getter to the caller.
std::variant<std::string, bool> Settings::computedDefault(Computed source) const {
    switch (source) {
        case Computed::accountPage:
            return "https://" + environment_->apiEndpoint() + "/lk_new/#/user?corvala";
        case Computed::engineDownloadsPath:
            return engine_->downloadsPath();
        case Computed::engineRecordsPath:
            return engine_->recordsPath();
        case Computed::engineAutoRecord:
            return engine_->isAutoRecord();
    }
    throw std::logic_error("an unknown kind of default");
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here. A setting of a new type needs another line, and a matching branch in stored.
template int Settings::get(const Setting<int>&) const;
template bool Settings::get(const Setting<bool>&) const;
template std::string Settings::get(const Setting<std::string>&) const;
template OptionalText Settings::get(const Setting<OptionalText>&) const;

void Settings::put(std::string_view key, store::Value value) { settings_.put(key, std::move(value)); }

// The effect runs before apply returns, which is why callers may capture their parameters by
// reference. Being noexcept, it must catch everything, since an escaping exception would end the
// program.
void Settings::apply(std::string_view what, const std::function<void()>& effect) noexcept {
    try {
        effect();
    } catch (...) {
        logFailure(what, std::current_exception());
    }
}

void Settings::logFailure(std::string_view what, std::exception_ptr failure) noexcept {
    // Building the line or calling the log can throw as well, and this function is also noexcept,
    // so such a failure goes to the process-wide report instead.
    try {
        log_(LogLevel::error, "settings: " + std::string(what) + " failed: " + platform::describeException(failure));
    } catch (...) {
        platform::reportException(std::current_exception(), "settings log");
    }
}

// The document is changed before the engine is asked. If the path is missing, set throws and the
// engine is not called; if the engine throws, the document keeps the new value and the next
// successful reapply delivers it.
void Settings::writeAccountConfig(std::string_view path, int value) {
    accountConfig_->set(path, value);
    reapplyAccountConfig();
}

void Settings::reapplyAccountConfig() { engine_->modifyAccountConfig(accountConfig_->text()); }

int Settings::awaySecs() const { return get(setting::awaySecs); }

void Settings::setAwaySecs(int seconds) {
    requireRange(setting::awaySecs.key, seconds, 0, std::numeric_limits<int>::max());
    put(setting::awaySecs.key, seconds);
    apply("re-arming the away timer", [&] {
        const auto own = environment_->presence();
        // The timer is also refreshed when no own presence is known; only a known offline status
        // leaves it alone.
        if (!own || own->status != telvox::PjsuaBuddyStatus::pjsuaBuddyStatusOffline) {
            environment_->refreshTimerForAwayStatus();
        }
    });
}

bool Settings::presence() const { return get(setting::presence); }
void Settings::setPresence(bool enabled) { put(setting::presence.key, enabled); }

std::string Settings::accountUrl() const { return get(setting::accountUrl); }

std::string Settings::downloadsPath() const { return get(setting::downloadsPath); }

void Settings::setDownloadsPath(const std::string& path) { put(setting::downloadsPath.key, path); }

int Settings::afterCallTimeAfterOutgoing() const { return get(setting::afterCallTimeAfterOutgoing); }

int Settings::autoAnswerSecs() const { return get(setting::autoAnswerSecs); }
int Settings::ringLimitSecs() const { return get(setting::ringLimitSecs); }
void Settings::setAutoAnswerSecs(int seconds) { put(setting::autoAnswerSecs.key, seconds); }

bool Settings::jumpInviteTabs() const { return get(setting::jumpInviteTabs); }
void Settings::setJumpInviteTabs(bool enabled) { put(setting::jumpInviteTabs.key, enabled); }

std::string Settings::recordsPath() const { return get(setting::recordsPath); }

void Settings::setRecordsPath(const std::string& path) {
    put(setting::recordsPath.key, path);
    apply("setting the recordings folder", [&] { engine_->setRecordsPath(path); });
}

int Settings::rtpPortRage() const { return get(setting::rtpPortRage); }

void Settings::setRtpPortRage(int ports) {
    requireRange(setting::rtpPortRage.key, ports, 0, maxPort);
    // Stored ahead of the push, so a document or engine failure below still leaves the user's
    // choice in the box.
    put(setting::rtpPortRage.key, ports);
    apply("applying the RTP port range", [&] { writeAccountConfig(config_path::rtpPortRange, ports); });
}

int Settings::rtpStartPortRange() const { return get(setting::rtpStartPortRange); }

void Settings::setRtpStartPortRange(int port) {
    requireRange(setting::rtpStartPortRange.key, port, 0, maxPort);
    put(setting::rtpStartPortRange.key, port);
    apply("applying the first RTP port", [&] { writeAccountConfig(config_path::rtpPort, port); });
}

int Settings::logLevel() const { return get(setting::logLevel); }

void Settings::setLogLevel(int level) {
    put(setting::logLevel.key, level);
    apply("setting the engine's log level", [&] { engine_->setLoggingLevel(level); });
}

std::string Settings::keepAliveType() const { return get(setting::keepAliveType); }

// The order matters: the old kind and its interval are read and switched off while the old kind is
// still stored, then the new kind is stored, then the interval is applied to it. Going from "udp"
// with nothing stored and 15 in the document, the interval reads 15, the document is set to 0,
// "sip_options" is stored, and 15 is stored and sent as the ping interval.
void Settings::setKeepAliveType(const std::string& kind) {
    requireOneOf(setting::keepAliveType.key, kind, {udp, "sip_options"});
    // Filled inside the effect, so it stays empty if the interval could not be read. If only the
    // switching off fails, it already has its value and the new kind still gets it.
    std::optional<int> interval;
    apply("switching the old keep-alive off", [&] {
        interval = keepAliveInterval();
        changeKeepAliveInterval(0, keepAliveType());
    });
    put(setting::keepAliveType.key, kind);
    if (interval) setKeepAliveInterval(*interval);
}

int Settings::keepAliveInterval() const { return get(setting::keepAliveInterval); }

void Settings::setKeepAliveInterval(int seconds) {
    requireRange(setting::keepAliveInterval.key, seconds, 0, std::numeric_limits<int>::max());
    put(setting::keepAliveInterval.key, seconds);
    // The kind is read inside the effect, so a stored kind of the wrong type is logged here
    // instead of being thrown at the caller after the interval was stored.
    apply("applying the keep-alive interval", [&] { changeKeepAliveInterval(seconds, keepAliveType()); });
}

// Has no apply of its own, so callers decide what happens on failure. It stores nothing in the
// box, which lets them pass 0 to silence a kind without losing the stored interval.
void Settings::changeKeepAliveInterval(int seconds, const std::string& kind) {
    if (kind == udp) {
        writeAccountConfig(config_path::udpKaIntervalSec, seconds);
    } else {
        engine_->setSipOptionsPing(seconds);
    }
}

bool Settings::plc() const { return get(setting::plc); }

void Settings::setPlc(bool enabled) {
    put(setting::plc.key, enabled);
    apply("setting packet-loss concealment", [&] { engine_->setPlc(enabled); });
}

bool Settings::noise() const { return get(setting::noise); }

void Settings::setNoise(bool enabled) {
    put(setting::noise.key, enabled);
    apply("setting comfort noise", [&] { engine_->setCng(enabled); });
}

bool Settings::autoRecord() const { return get(setting::autoRecord); }

void Settings::setAutoRecord(bool enabled) {
    put(setting::autoRecord.key, enabled);
    apply("setting automatic recording", [&] { engine_->setAutoRecord(enabled); });
}

std::string Settings::transport() const { return get(setting::transport); }

// The account is taken down and set up again around the change, one step
// every two seconds under a wait overlay: its subscriptions dropped, then
// unregistered, then the transport stored and the proxies rewritten (which
// re-registers it), then the subscriptions made again. A change asked for
// while one runs is ignored; a failed step ends the change and closes the
// overlay.
void Settings::setTransport(const std::string& transport) {
    // Checked before the test for a running change, so an unknown transport throws even while
    // another change is under way.
    requireOneOf(setting::transport.key, transport, {"UDP", "TCP"});
    if (transportChange_.isRunning()) {
        log_(LogLevel::info, "settings: a transport change is under way; \"" + transport + "\" is ignored");
        return;
    }
    // The steps run after this function has returned, so the transport is captured by value. With
    // a pause of 2000 ms, the fourth step comes about six seconds after the first.
    transportChange_.start(
        {
            [this] {
                environment_->showTransportChangeOverlay();
                engine_->clearBuddies();
            },
            [this] { engine_->setRegistration(false); },
            [this, transport] { applyTransport(transport); },
            [this] { resubscribe(); },
        },
        [this](std::exception_ptr failure) {
            // This callback closes the overlay after success and failure alike. Closing goes
            // through apply so that an error there is logged too and does not escape from the
            // callback.
            if (failure) logFailure("changing the transport", failure);
            apply("closing the wait overlay", [&] { environment_->closeWaitOverlay(); });
        });
}

// Reads and checks the whole proxy list and computes the new one before changing anything. A list
// of the wrong form therefore throws with the setting, the document and the engine still as they
// were, and the exception ends the transport change.
void Settings::applyTransport(const std::string& transport) {
    nlohmann::ordered_json& list = accountConfig_->at(config_path::proxies);
    if (!list.is_array()) throw ConfigDocumentError("the SIP configuration holds no list at " + std::string(config_path::proxies));
    std::vector<std::string> current;
    for (const auto& proxy : list) {
        if (!proxy.is_string()) throw ConfigDocumentError("the SIP configuration holds a proxy that is not a text");
        current.push_back(proxy.get<std::string>());
    }
    const auto proxies = proxiesForTransport(transport, current, environment_->domain().domainName);
    put(setting::transport.key, transport);
    // The list keeps its place in the document; only its content changes.
    list = proxies;
    log_(LogLevel::info, "proxies are " + listText(proxies));
    reapplyAccountConfig();
}

void Settings::resubscribe() {
    const AppUser user = environment_->user();
    const std::string domainName = environment_->domain().domainName;
    if (user.isOperator) {
        for (const auto type : {SipNotificationType::lostCalls, SipNotificationType::queueState,
                                SipNotificationType::operatorMessages}) {
            engine_->subscribe(type, domainName);
        }
    }
    // This is the lookup key for storedSubscriptions, so it must be built in the same form as when
    // the subscriptions were stored.
    const std::string userIdentifier = user.userName + "@" + domainName;
    for (const auto type : {SipNotificationType::presence, SipNotificationType::dialog}) {
        for (const auto& uri : storedSubscriptions(userSubs_, userIdentifier, type)) engine_->subscribe(type, uri);
    }
}

std::optional<std::string> Settings::videoDeviceId() const { return get(setting::videoDeviceId); }
std::optional<std::string> Settings::playbackDeviceId() const { return get(setting::playbackDeviceId); }
std::optional<std::string> Settings::captureDeviceId() const { return get(setting::captureDeviceId); }
std::optional<std::string> Settings::ringingDeviceId() const { return get(setting::ringingDeviceId); }

void Settings::setVideoDeviceId(const std::optional<std::string>& device) {
    // Only the box changes here; the engine is not told, so whoever uses the device has to read or
    // watch the key.
    putOrRemove(settings_, setting::videoDeviceId.key, device);
}
void Settings::setPlaybackDeviceId(const std::optional<std::string>& device) {
    putOrRemove(settings_, setting::playbackDeviceId.key, device);
}
void Settings::setCaptureDeviceId(const std::optional<std::string>& device) {
    putOrRemove(settings_, setting::captureDeviceId.key, device);
}
void Settings::setRingingDeviceId(const std::optional<std::string>& device) {
    putOrRemove(settings_, setting::ringingDeviceId.key, device);
}

int Settings::inVolume() const { return get(setting::inVolume); }

void Settings::setInVolume(int percent) {
    // Both 0 and 100 are accepted. The value is only stored, without an effect on the engine from
    // here.
    requireRange(setting::inVolume.key, percent, 0, 100);
    put(setting::inVolume.key, percent);
}

int Settings::outVolume() const { return get(setting::outVolume); }

void Settings::setOutVolume(int percent) {
    requireRange(setting::outVolume.key, percent, 0, 100);
    put(setting::outVolume.key, percent);
}

int Settings::regExpiresSec() const { return get(setting::regExpiresMin); }

void Settings::setRegExpiresSec(int seconds) {
    requireRange(setting::regExpiresMin.key, seconds, setting::shortestRegExpires, setting::longestRegExpires);
    put(setting::regExpiresMin.key, seconds);
    // The same number goes into the box and the document without conversion, as both hold seconds.
    apply("applying the registration expiry", [&] { writeAccountConfig(config_path::timeoutSec, seconds); });
}

bool Settings::systemNotifications() const { return get(setting::systemNotifications); }

void Settings::setSystemNotifications(bool enabled) {
    put(setting::systemNotifications.key, enabled);
    // The flag is inverted because the environment takes "pause": enabling notifications passes
    // false.
    apply("pausing or resuming notifications", [&] { environment_->pauseNotificationsCenter(!enabled); });
}

bool Settings::autoLogin() const { return get(setting::autoLogin); }
void Settings::setAutoLogin(bool enabled) { put(setting::autoLogin.key, enabled); }

void Settings::setLang(const std::string& language) { put(setting::lang.key, language); }

int Settings::microSense() const { return get(setting::microSense); }
void Settings::setMicroSense(int step) { put(setting::microSense.key, step); }
bool Settings::noiseCancel() const { return get(setting::noiseCancel); }
void Settings::setNoiseCancel(bool enabled) { put(setting::noiseCancel.key, enabled); }
bool Settings::autoVolume() const { return get(setting::autoVolume); }
void Settings::setAutoVolume(bool enabled) { put(setting::autoVolume.key, enabled); }

std::vector<std::string> Settings::trustedSipHosts() const { return listedWords(get(setting::trustedSipHosts)); }

// Splits with the same function as the getter, so the words checked here are the ones read back
// later. The text is stored as typed, and only after all its words have passed. A text of nothing
// but separators has no word to refuse and reads back as an empty list.
void Settings::setTrustedSipHosts(const std::string& hosts) {
    for (const std::string& host : listedWords(hosts)) {
        if (platform::isHostNameOrAddress(host)) continue;
        throw std::invalid_argument("the setting \"" + std::string(setting::trustedSipHosts.key) +
                                    "\" takes host names or addresses separated by commas or blanks; \"" + host +
                                    "\" names no host");
    }
    put(setting::trustedSipHosts.key, hosts);
}

std::vector<std::string> Settings::proxies() const {
    // This key is read directly, without a table entry, so its default, an empty list, is given
    // here.
    return storedOr(settings_key::proxies, store::Value::TextList{});
}

std::optional<std::uint32_t> Settings::lastCredentials() const {
    return authDataKey(settings_key::lastCredentials, stored<int>(settings_key::lastCredentials));
}

void Settings::setLastCredentials(std::optional<std::uint32_t> authDataKey) {
    // No key is stored as null rather than removed; stored treats null as absent, so
    // lastCredentials then returns none.
    put(settings_key::lastCredentials, authDataKey ? store::Value(*authDataKey) : store::Value(nullptr));
}

std::optional<std::uint32_t> Settings::backingLastCredentials() const {
    return authDataKey(settings_key::backingLastCredentials, stored<int>(settings_key::backingLastCredentials));
}

void Settings::setBackingLastCredentials(std::uint32_t authDataKey) {
    put(settings_key::backingLastCredentials, authDataKey);
}

// The parts are joined without separators, so user "101" and a type whose text is "x" give
// "101xfavs". This key is also the storage format: changing it would leave lists already saved
// under the old key unread.
std::string Settings::favouritesKey(std::string_view userName, ContactType type) {
    return std::string(userName) + platform::enumText(type) + "favs";
}

std::vector<std::int64_t> Settings::favourites(std::string_view userName, ContactType type) const {
    return storedOr(favouritesKey(userName, type), store::Value::IntList{});
}

void Settings::setFavourites(std::string_view userName, ContactType type, const std::vector<std::int64_t>& contactIds) {
    put(favouritesKey(userName, type), contactIds);
}

// The event is dropped before onChange runs, so a listener on several keys is not told which one
// changed and has to read the values again. The caller must keep the returned subscription, since
// the notifications end with it.
store::Subscription Settings::getListenable(const std::vector<std::string_view>& keys, std::function<void()> onChange) {
    std::vector<store::Key> watched(keys.begin(), keys.end());
    return settings_.watch([onChange = std::move(onChange)](const store::BoxEvent&) { onChange(); }, std::move(watched));
}

// Each item has its own apply, so one unreadable value or one engine failure does not keep the
// others from being sent. The first two call the engine directly and leave a default unstored; the
// next three go through their setters, which also write the value they read into the box.
void Settings::preload() {
    apply("giving the engine automatic recording", [&] { engine_->setAutoRecord(autoRecord()); });
    apply("giving the engine the recordings folder", [&] { engine_->setRecordsPath(recordsPath()); });
    apply("reading \"noise\"", [&] { setNoise(noise()); });
    apply("reading \"logLevel\"", [&] { setLogLevel(logLevel()); });
    apply("reading \"plc\"", [&] { setPlc(plc()); });
    apply("switching to SIP OPTIONS keep-alive", [&] {
        // With "udp" nothing is left to do here, since that interval is part of the account
        // document.
        if (keepAliveType() != "sip_options") return;
        // Read before the UDP keep-alive is switched off: an interval that
        // was never stored comes from the document, which that sets to 0.
        const int interval = keepAliveInterval();
        changeKeepAliveInterval(0, std::string(udp));
        // Storing the interval matters as well as sending it: later reads find it in the box and
        // no longer fall back to the document, which now holds 0.
        setKeepAliveInterval(interval);
    });
}

}  // namespace corvala
