#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "app/core/models/presence_records.h"
#include "app/core/models/session_records.h"

namespace corvala {

// The window's state that Settings reads and the services it nudges, besides
// the SIP engine: the main window implements it over its state handles (the
// API endpoint, the session, the app-state hub, the notification centre and
// the loading overlay).
class SettingsEnvironment {
public:
    virtual ~SettingsEnvironment() = default;

    // The PBX API host ("pbx.example.com"), which the account panel's default
    // address is built from.
    virtual std::string apiEndpoint() const = 0;
    virtual AppUser user() const = 0;
    virtual Domain domain() const = 0;
    // The own presence; none before the hub has one.
    virtual std::optional<AppPresence> presence() const = 0;
    // Re-arms the away timer with the current "awaySecs".
    virtual void refreshTimerForAwayStatus() = 0;
    // true pauses desktop notifications, false lets them show again.
    virtual void pauseNotificationsCenter(bool paused) = 0;
    // The wait overlay that covers the window during a transport change,
    // worded in the window's language.
    virtual void showTransportChangeOverlay() = 0;
    virtual void closeWaitOverlay() = 0;
};

// An environment whose parts are not given yet: every call throws, so
// Settings' setters store their values and log that the rest failed, and
// getters whose default comes from the session throw. A window's own
// environment derives from it and serves the parts it has.
class RefusingSettingsEnvironment : public SettingsEnvironment {
public:
    std::string apiEndpoint() const override { refuse("the API endpoint"); }
    AppUser user() const override { refuse("the signed-in user"); }
    Domain domain() const override { refuse("the signed-in domain"); }
    std::optional<AppPresence> presence() const override { refuse("the own presence"); }
    void refreshTimerForAwayStatus() override { refuse("the away timer"); }
    void pauseNotificationsCenter(bool) override { refuse("the notification centre"); }
    void showTransportChangeOverlay() override { refuse("the wait overlay"); }
    void closeWaitOverlay() override { refuse("the wait overlay"); }

private:
    [[noreturn]] static void refuse(const std::string& what) {
        throw std::runtime_error(what + " is not available to the settings yet");
    }
};

}  // namespace corvala
