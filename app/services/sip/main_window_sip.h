#pragma once

#include <memory>

#include "app/services/sip/sip_controller.h"

namespace corvala {

class AppInstance;
class EngineSettingsPort;

// The main window's controller over the instance's logs folder, its box
// "codecs" and its exit; what sipControllerProvider is in the main window's scope.
std::shared_ptr<SipController> mainWindowSipController(platform::state::Ref& ref, const AppInstance& instance);

// The window's settings reach the engine through the controller, made only
// when a setting first needs the engine: reading settings loads no SIP core.
std::shared_ptr<EngineSettingsPort> sipEngineSettings(platform::state::Ref& ref);

}  // namespace corvala
