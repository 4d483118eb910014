#pragma once

#include <QCoro/QCoroTask>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/core/box_store/record_box.h"
#include "app/core/storage/stored_records.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/session/instance/shutdown_sequence.h"
#include "app/session/settings/engine_settings_port.h"
#include "platform/core/completion.h"
#include "platform/state/declare.h"
#include "telvox/app_controller_interface.h"

namespace corvala {

// The main window's receiver of the SIP engine's callbacks and its entry for
// call operations. It starts the engine (initSipCore), places calls
// (makeCall), keeps the ring-back and ringing tones and the call flags in
// step with the calls, publishes each call's media and every registration
// result (sip_state.h), hands NOTIFY bodies and incoming messages to the
// subscriptions (sip_events.h), and is the engine side of the settings, the
// codec list and the subscriptions. A call-state change goes to the hub's call rules first
// (callStateHubProvider); tones and flags follow from the per-call state
// they wrote. The inherited answerCall, hangupCall, reinvite, soundControl
// and controlVolume post to the SIP worker and return at once; the settings
// and codec operations reach the engine directly. Main thread only.
class SipController final : public telvox::AppControllerInterface,
                            public EngineSettingsPort,
                            public CodecPort,
                            public SubscriptionAccount,
                            public std::enable_shared_from_this<SipController> {
public:
    // What the window gives the controller.
    struct Setup {
        // The window's logs folder; the engine writes "pjsip_core.log" there.
        std::filesystem::path logsFolder;
        // The box "codecs", whose priorities the engine gets at its start.
        store::RecordBox<AppCodec> codecs;
        // Adds a step to the window's exit. The controller's two steps, both
        // only once the engine is ready: hang up every call and unregister
        // (stage sip), and unregister once more after the web panels closed.
        std::function<ShutdownRegistration(ShutdownParticipant)> addShutdownParticipant;
    };

    SipController(platform::state::Ref& ref, Setup setup);
    ~SipController() override;

    // Starts the engine, once per run: waits for both configuration
    // documents, starts the SIP worker, points the engine's log at the logs
    // folder, starts the engine and waits until it is ready, then gives it the
    // codec priorities and the speaker and microphone volumes. Fails with the
    // reason when a document or the engine's start failed. A second call is
    // refused with a logged error and starts nothing.
    QCoro::Task<> initSipCore();
    // Whether initSipCore was called in this run.
    bool startRequested() const { return started_; }
    // Completes when initSipCore has ended: done, or failed with its reason.
    const std::shared_ptr<platform::Completion<std::monostate>>& engineStart() const { return engineStart_; }

    // Places a call to the trimmed URI; an empty one or a bare "sip:" places
    // nothing. Callers pass whole URIs (the engine completes a bare number
    // with the account's domain). Progress comes back through onCallState.
    void makeCall(std::string_view uri);

    // One MESSAGE from the account to "user@domain" (no scheme), on the
    // calling thread; nothing reports back.
    void sendInstantMessage(std::string_view destination, const telvox::SendInstantMessageParam& param);

    // Asks for the tones the calls need as they stand and sets the call flags
    // (isOneIncoming, isOneCallActiveProvider). Runs after every call-state
    // change; the call rules run it again after a call's state was reset
    // later than its DISCONNECTED, so that no tone outlives an ended call.
    void refreshCallSounds();

    // The engine's callbacks.
    void onRegState(const telvox::OnRegStateParam& param, const std::shared_ptr<telvox::Account>& account,
                    const telvox::AccountInfo& info) override;
    void onCallState(const std::shared_ptr<telvox::Call>& call, const telvox::CallInfo& info) override;
    void onVideoFormatChanged(int32_t windowId, const telvox::MediaFmtChangedEvent& event) override;
    void onMediaState(const std::shared_ptr<telvox::Call>& call, const telvox::CallInfo& info) override;
    void onBuddyStateChange(const telvox::BuddyInfo& info) override;
    void onBuddyNotify(const telvox::BuddyInfo& info, const telvox::OnBuddyNotifyParam& param) override;
    void onCallTransferStatus(const telvox::CallInfo& info, const telvox::OnCallTransferStatusParam& param) override;
    void newTransferringCall(const telvox::CallInfo& info, const std::shared_ptr<telvox::Call>& call) override;
    void newReplacedCall(const telvox::CallInfo& info, const std::shared_ptr<telvox::Call>& call) override;
    void onCallMediaTransportState(const telvox::CallInfo& info,
                                   const telvox::OnCallMediaTransportStateParam& param) override;
    void onInstantMessage(const telvox::OnInstantMessageParam& param) override;

    // EngineSettingsPort.
    bool isAutoRecord() override;
    void setAutoRecord(bool enabled) override;
    std::string recordsPath() override;
    void setRecordsPath(std::string_view path) override;
    std::string downloadsPath() override;
    void setLoggingLevel(int level) override;
    void setPlc(bool enabled) override;
    void setCng(bool enabled) override;
    void setSipOptionsPing(int seconds) override;
    void modifyAccountConfig(const std::string& accountConfig) override;
    void clearBuddies() override;
    void setRegistration(bool renew) override;
    void subscribe(SipNotificationType type, const std::string& uri) override;

    // CodecPort.
    std::vector<EngineCodec> codecEnum() override;
    // The user's codec list that the engine's priorities come from.
    store::RecordBox<AppCodec> codecBox() const { return setup_.codecs; }
    void codecSetPriority(std::string_view codecId, std::int64_t priority) override;

    // SubscriptionAccount.
    void subscribeTask(const std::string& uri, std::string_view event, bool subscribe) override;

private:
    // While an incoming call is new to the rules and the presence is "busy",
    // it is hung up at EARLY and otherwise left alone; true when it was.
    bool refusedAsBusy(const telvox::CallInfo& info);
    QCoro::Task<> startEngine();
    QCoro::Task<> hangUpAndUnregister();
    QCoro::Task<> unregisterAgain();

    platform::state::Ref& ref_;
    Setup setup_;
    bool ringBackPlaying_ = false;
    bool started_ = false;
    std::shared_ptr<platform::Completion<std::monostate>> engineStart_ =
        std::make_shared<platform::Completion<std::monostate>>();
    // Completed by the next registration result while the exit waits for one.
    std::shared_ptr<platform::Completion<std::monostate>> nextRegistration_;
    std::vector<ShutdownRegistration> shutdownSteps_;
};

// The main window's controller, made on first read. Only the main window has
// what it stands on, so its scope provides it (mainWindowSipController); in
// any other window reading it is an error.
inline const auto sipControllerProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<SipController> {
        throw std::logic_error("sipControllerProvider: only the main window's scope provides the SIP controller");
    },
    {.name = "sipControllerProvider"});

}  // namespace corvala
