#pragma once

// The main window as far as the SIP controller needs it: temporary boxes, the
// SIP configuration documents from a given folder, settings whose engine side
// is the controller, a hub that only keeps the books (unless the test gives
// its own hub's handles) and the exit's steps kept for the test to run.
// appLog is recorded.

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "app/instance/shutdown_sequence.h"
#include "app/sip/main_window_sip.h"
#include "app/sip/sip_controller.h"
#include "app/state/settings_provider.h"
#include "app/state/sip_config_providers.h"
#include "app/storage/app_boxes.h"
#include "app/store/store_test_support.h"
#include "bookkeeping_hub.h"
#include "platform/state/state.h"
#include "support/recorded_log.h"

namespace corvala::test {

struct ControllerWindow {
    explicit ControllerWindow(SipConfigSources documents, std::vector<platform::state::Override> hubHandles = {}) {
        if (hubHandles.empty()) hubHandles.push_back(BookkeepingHub::in(hub));
        std::vector<platform::state::Override> handles{
            settingsProvider.overrideWith(
                [this](platform::state::Ref& ref) { return mainWindowSettings(ref, *boxes, sipEngineSettings(ref), {}); }),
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
        };
        std::move(hubHandles.begin(), hubHandles.end(), std::back_inserter(handles));
        scope.emplace(std::move(handles));
    }

    SipController& controller() { return *scope->read(sipControllerProvider); }
    BookkeepingHub& books() {
        scope->read(callStateHubProvider);
        return *hub;
    }

    testsupport::RecordedLog log;
    store::test::TempFolder home;
    AppData folders = AppData::initAt(home.path());
    std::unique_ptr<AppBoxes> boxes = AppBoxes::open(folders);
    std::shared_ptr<BookkeepingHub> hub;
    std::vector<ShutdownParticipant> exitSteps;
    // Ends first: the controller stands on everything above.
    std::optional<platform::state::Scope> scope;
};

}  // namespace corvala::test
