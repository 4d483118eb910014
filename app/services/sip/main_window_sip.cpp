/*
 * Builds the main window's SIP controller and the port through which its settings reach the
 * engine. Each port call reads sipControllerProvider again, loads the core and forwards to the
 * controller, so making the port does neither. The port holds only a reference to the Ref it was
 * made with and must not outlive it.
 */
#include "app/services/sip/main_window_sip.h"

#include "app/core/storage/app_boxes.h"
#include "app/session/instance/app_instance.h"

namespace corvala {
namespace {

class ControllerSettingsPort final : public EngineSettingsPort {
public:
    explicit ControllerSettingsPort(platform::state::Ref& ref) : ref_(ref) {}

    bool isAutoRecord() override { return engine().isAutoRecord(); }
    void setAutoRecord(bool enabled) override { engine().setAutoRecord(enabled); }
    std::string recordsPath() override { return engine().recordsPath(); }
    void setRecordsPath(std::string_view path) override { engine().setRecordsPath(path); }
    std::string downloadsPath() override { return engine().downloadsPath(); }
    void setLoggingLevel(int level) override { engine().setLoggingLevel(level); }
    void setPlc(bool enabled) override { engine().setPlc(enabled); }
    void setCng(bool enabled) override { engine().setCng(enabled); }
    void setSipOptionsPing(int seconds) override { engine().setSipOptionsPing(seconds); }
    void modifyAccountConfig(const std::string& accountConfig) override { engine().modifyAccountConfig(accountConfig); }
    void clearBuddies() override { engine().clearBuddies(); }
    void setRegistration(bool renew) override { engine().setRegistration(renew); }
    void subscribe(SipNotificationType type, const std::string& uri) override { engine().subscribe(type, uri); }

private:
    // A setting given to the engine before it started loads the core, where
    // the engine keeps it until then.
    EngineSettingsPort& engine() {
        // The returned reference owns nothing; the provider has to keep the controller alive while
        // the forwarded call runs.
        SipController& controller = *ref_.read(sipControllerProvider);
        // Runs before every forwarded call, getters included, so it is called many times in one
        // run.
        controller.loadCore();
        return controller;
    }

    platform::state::Ref& ref_;
};

}  // namespace

std::shared_ptr<SipController> mainWindowSipController(platform::state::Ref& ref, const AppInstance& instance) {
    return std::make_shared<SipController>(
        ref, SipController::Setup{.logsFolder = instance.appStorage().appLogs,
                                  .codecs = instance.boxes().codecs(),
                                  .addShutdownParticipant = [](ShutdownParticipant participant) {
                                      // The current instance is looked up when a step is added,
                                      // and the controller's constructor adds its steps at once,
                                      // so AppInstance::current() must already work when the
                                      // controller is made.
                                      return AppInstance::current().addShutdownParticipant(std::move(participant));
                                  }});
}

std::shared_ptr<EngineSettingsPort> sipEngineSettings(platform::state::Ref& ref) {
    return std::make_shared<ControllerSettingsPort>(ref);
}

}  // namespace corvala
