/*
 * CallLog is the journal that the fakes of a test share by reference, which puts the calls of
 * engine, window and call control into one order. The setters and commands of FakeEngine and
 * FakeEnvironment write to it, while their getters answer from constants or public fields and
 * leave no entry. The log must outlive the fakes that use it.
 */
#pragma once

// Stand-ins for the SIP engine and the window around Settings. Each records
// the calls it receives, in order, as short texts.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/session/settings/engine_settings_port.h"
#include "app/session/settings/settings_environment.h"

namespace test_support {

struct CallLog {
    std::vector<std::string> calls;
    // The names of calls that throw instead of being recorded.
    std::vector<std::string> failing;

    // A name found in the failing list throws before anything is added, so a failed call leaves no
    // entry. The match is on the bare name, whatever the argument. An empty argument gives the
    // name alone, as in "clearBuddies", where "true" gives "setPlc(true)"; an empty string passed
    // by a caller therefore looks like no argument.
    void record(const std::string& name, const std::string& argument = {}) {
        for (const auto& failure : failing) {
            if (failure == name) throw std::runtime_error(name + ": no engine");
        }
        calls.push_back(argument.empty() ? name : name + "(" + argument + ")");
    }
};

inline std::string text(bool value) { return value ? "true" : "false"; }

class FakeEngine : public corvala::EngineSettingsPort {
public:
    explicit FakeEngine(CallLog& log) : log_(log) {}

    bool isAutoRecord() override { return false; }
    void setAutoRecord(bool enabled) override { log_.record("setAutoRecord", text(enabled)); }
    std::string recordsPath() override { return "/engine/records"; }
    void setRecordsPath(std::string_view path) override { log_.record("setRecordsPath", std::string(path)); }
    std::string downloadsPath() override { return "/engine/downloads"; }
    void setLoggingLevel(int level) override { log_.record("setLoggingLevel", std::to_string(level)); }
    void setPlc(bool enabled) override { log_.record("setPlc", text(enabled)); }
    void setCng(bool enabled) override { log_.record("setCng", text(enabled)); }
    void setSipOptionsPing(int seconds) override { log_.record("setSipOptionsPing", std::to_string(seconds)); }
    void modifyAccountConfig(const std::string& accountConfig) override {
        // The entry omits the configuration, which goes to appliedConfigs instead. Recording comes
        // first, so when this call is set to fail the configuration is not kept as applied.
        log_.record("modifyAccountConfig");
        appliedConfigs.push_back(accountConfig);
    }
    void clearBuddies() override { log_.record("clearBuddies"); }
    void setRegistration(bool renew) override { log_.record("setRegistration", text(renew)); }
    void subscribe(corvala::SipNotificationType type, const std::string& uri) override {
        // Type and address are separated by a space here, not by a comma as in the call-control
        // entries.
        log_.record("subscribe", std::string(platform::enumName(type)) + " " + uri);
    }

    std::vector<std::string> appliedConfigs;

private:
    CallLog& log_;
};

class FakeEnvironment : public corvala::SettingsEnvironment {
public:
    // Starts with a named, non-anonymous user in a domain and without a presence. The fields are
    // public and read at each call, so a test can change them at any moment.
    explicit FakeEnvironment(CallLog& log) : log_(log) {
        currentUser.anon = false;
        currentUser.userName = "ivan";
        currentDomain.domainName = "example.nimbo";
    }

    std::string apiEndpoint() const override { return "pbx.example.nimbo"; }
    corvala::AppUser user() const override { return currentUser; }
    corvala::Domain domain() const override { return currentDomain; }
    std::optional<corvala::AppPresence> presence() const override { return ownPresence; }
    void refreshTimerForAwayStatus() override { log_.record("refreshTimerForAwayStatus"); }
    void pauseNotificationsCenter(bool paused) override { log_.record("pauseNotificationsCenter", text(paused)); }
    void showTransportChangeOverlay() override { log_.record("showTransportChangeOverlay"); }
    void closeWaitOverlay() override { log_.record("closeWaitOverlay"); }

    corvala::AppUser currentUser;
    corvala::Domain currentDomain;
    std::optional<corvala::AppPresence> ownPresence;

private:
    CallLog& log_;
};

}  // namespace test_support
