#pragma once

// The main window as far as the SIP controller needs it: temporary boxes, the
// SIP configuration documents from a given folder, settings whose engine side
// is the controller, a hub that only keeps the books (unless the test gives
// its own hub's handles) and the exit's steps kept for the test to run.
// appLog is recorded.

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/core/storage/app_boxes.h"
#include "app/services/sip/main_window_sip.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/instance/shutdown_sequence.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_providers.h"
#include "bookkeeping_hub.h"
#include "platform/state/state.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/recorded_log.h"

namespace corvala {

// The app's own sources of the documents (this build's version in the user
// agent) with the documents taken from `folder`.
inline SipConfigSources documentsIn(const std::filesystem::path& folder) {
    SipConfigSources sources = SipConfigSources::ofApplication();
    sources.assetFolder = folder;
    return sources;
}

// The shipped documents copied into `folder`, the endpoint's on the null
// sound card (no sound server here), listening on `sipPort` when one is given.
inline SipConfigSources shippedDocumentsIn(const std::filesystem::path& folder, int sipPort = -1) {
    const std::filesystem::path shipped = std::filesystem::path(CORVALA_ASSET_DIR) / "pjsip";
    std::filesystem::create_directories(folder / "pjsip");
    std::ifstream in(shipped / "config.json");
    auto endpoint = nlohmann::ordered_json::parse(in);
    endpoint["EpConfig"]["CoreConfig"] = {{"audioDevices", "null"}, {"sipPort", sipPort}};
    std::ofstream(folder / "pjsip" / "config.json") << endpoint.dump();
    std::filesystem::copy_file(shipped / "account.json", folder / "pjsip" / "account.json");
    return documentsIn(folder);
}

// Registers the shipped document's account 101 at the registrar
// ("host:port") with the password, as the sign-in fills it in.
inline void registerAccountAt(platform::state::Scope& scope, const std::string& registrar,
                              const std::string& password) {
    const auto account = scope.read(accountConfigProvider);
    const std::string server = "sip:" + registrar;
    account->set(config_path::idUri, "sip:101@127.0.0.1");
    account->set(config_path::registrarUri, server);
    account->set(config_path::proxies, nlohmann::ordered_json::array({server}));
    account->set(config_path::authCreds, nlohmann::ordered_json::array({{{"scheme", "digest"},
                                                                         {"realm", "*"},
                                                                         {"username", "101"},
                                                                         {"dataType", 0},
                                                                         {"data", password}}}));
    scope.read(sipControllerProvider)->registerAccount(account->text());
}

struct ControllerWindow {
    // `more` adds to the scope what the test needs beyond the controller.
    explicit ControllerWindow(SipConfigSources documents, std::vector<platform::state::Override> more = {}) {
        more.insert(more.begin(), {
            settingsProvider.overrideWith([this](platform::state::Ref& ref) {
                return mainWindowSettings(ref, *boxes, sipEngineSettings(ref), settingsEnvironment);
            }),
            sipControllerProvider.overrideWith([this](platform::state::Ref& ref) {
                return std::make_shared<SipController>(
                    ref, SipController::Setup{.logsFolder = folders.appLogs,
                                              .codecs = boxes->codecs(),
                                              .addShutdownParticipant = [this](ShutdownParticipant step) {
                                                  exitSteps.push_back(std::move(step));
                                                  return ShutdownRegistration();
                                              }});
            }),
            sipConfigSourcesProvider.overrideWithValue(std::move(documents)),
            BookkeepingHub::in(hub),
        });
        scope.emplace(std::move(more));
    }

    void registerAccountAt(const std::string& registrar, const std::string& password) {
        corvala::registerAccountAt(*scope, registrar, password);
    }

    SipController& controller() { return *scope->read(sipControllerProvider); }
    BookkeepingHub& books() {
        scope->read(callStateHubProvider);
        return *hub;
    }

    test_support::RecordedLog log;
    store::TempFolder home;
    AppData folders = AppData::initAt(home.path());
    std::unique_ptr<AppBoxes> boxes = AppBoxes::open(folders);
    std::shared_ptr<BookkeepingHub> hub;
    std::vector<ShutdownParticipant> exitSteps;
    // What the settings reach beyond the engine; a test may give its own
    // before the settings are first read.
    std::shared_ptr<SettingsEnvironment> settingsEnvironment = std::make_shared<RefusingSettingsEnvironment>();
    // Ends first: the controller stands on everything above.
    std::optional<platform::state::Scope> scope;
};

}  // namespace corvala
