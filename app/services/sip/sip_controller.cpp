/*
 * Starts the SIP engine once, turns its callbacks into window state and tones, and passes
 * settings, codec and subscription requests on to it. A call-state change goes through the busy
 * check, the hub's rules and then refreshCallSounds, which reads back what the rules wrote. Media
 * changes update the call's media state and can end the ring-back; ringBackPlaying_ links the two
 * paths. At exit one step hangs up and unregisters, woken by onRegState when it waits, and a later
 * step unregisters again.
 */
#include "app/services/sip/sip_controller.h"

#include <utility>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/hold.h"
#include "app/features/subscriptions/state/sip_events.h"
#include "app/services/sip/call_sounds.h"
#include "app/services/sip/call_state_hub.h"
#include "app/services/sip/sip_state.h"
#include "app/services/sip/transfer_status.h"
#include "app/session/settings/codec_list.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_providers.h"
#include "platform/core/console.h"
#include "platform/core/ascii_text.h"
#include "platform/core/enum_table.h"
#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/devices.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace corvala {
namespace {

using telvox::PjsipInvState;

std::string onOff(bool on) {
    return on ? "on" : "off";
}

}  // namespace

SipController::SipController(platform::state::Ref& ref, Setup setup) : ref_(ref), setup_(std::move(setup)) {
    // Without this function the controller adds no exit steps, and its own code then neither hangs
    // up nor unregisters at exit.
    if (!setup_.addShutdownParticipant) return;
    // Both steps capture a bare this, so neither may run once the controller is gone.
    shutdownSteps_.push_back(setup_.addShutdownParticipant({.name = "SIP calls and registration",
                                                            .stage = ShutdownStage::sip,
                                                            .run = [this] { return hangUpAndUnregister(); }}));
    shutdownSteps_.push_back(setup_.addShutdownParticipant({.name = "SIP registration",
                                                            .stage = ShutdownStage::sipAfterPanels,
                                                            .run = [this] { return unregisterAgain(); }}));
}

SipController::~SipController() = default;

QCoro::Task<> SipController::initSipCore() {
    if (started_) {
        logging::appLog().error("sip-controller: the SIP engine starts once per run; this second start is refused");
        co_return;
    }
    // Set before the first suspension, so a second call is refused even while the first still
    // waits for a document. It is not reset on failure: a failed start cannot be repeated in the
    // same run.
    started_ = true;
    // The start outlives a scope that ends meanwhile (a window closed during sign-in).
    const auto self = shared_from_this();
    try {
        co_await startEngine();
        engineStart_->complete({});
    } catch (...) {
        // A failure goes two ways: to whoever waits on engineStart_, and by the rethrow to the
        // caller of initSipCore.
        engineStart_->fail(std::current_exception());
        throw;
    }
}

// The order matters. Both documents are awaited before sipConfigProvider is read, and the log path
// and trusted hosts have to be in the configuration before its text is taken for
// configureEndpoint. If a document fails, the exception ends the start before the SIP worker is
// started.
QCoro::Task<> SipController::startEngine() {
    const DocumentLoad accountDocument = ref_.read(initinalAccountConfigProvider);
    co_await *accountDocument;
    const DocumentLoad endpointDocument = ref_.read(initialSipConfigProvider);
    co_await *endpointDocument;
    const auto config = ref_.read(sipConfigProvider);
    co_await initTaskExecutor();
    config->set(config_path::logFilename, (setup_.logsFolder / "pjsip_core.log").string());
    const auto settings = ref_.read(settingsProvider);
    if (const auto hosts = settings->trustedSipHosts(); !hosts.empty()) {
        // The core's own entry, which the shipped document leaves out. The
        // core refuses, in its log, an entry stored before it was checked.
        config->at(config_path::endpoint)["CoreConfig"]["trustedHosts"] = hosts;
    }
    auto starting = configureEndpoint(config->text());
    co_await std::move(starting);
    // The controller passes itself as the CodecPort. Its codec methods go through endpoint(), so
    // this has to follow configureEndpoint.
    loadDefaultCodecs(setup_.codecs, *this);
    // The first argument picks the side: true goes with the speaker volume, false with the
    // microphone volume.
    controlVolume(true, settings->outVolume());
    controlVolume(false, settings->inVolume());
}

void SipController::makeCall(std::string_view uri) {
    const std::string_view target = platform::trimmed(uri);
    if (target.empty() || target == "sip:") {
        logging::appLog().debug("sip-controller: cannot make call to empty number");
        return;
    }
    // The qualified name reaches the inherited makeCall, which this method hides; without it the
    // method would call itself without end.
    AppControllerInterface::makeCall(target);
}

void SipController::refreshCallSounds() {
    const CallSounds sounds = callSoundsOf(ref_, ringBackPlaying_);
    // Only raised here; onMediaState lowers it. An outgoing call in CALLING sets it, so when the
    // call moves to EARLY callSoundsOf gets true and the beeps go on.
    if (sounds.ringBack) ringBackPlaying_ = true;
    // The second argument of soundControl means stop, hence the negations. Both tones are sent
    // every time, changed or not.
    soundControl(telvox::SoundType::beeping, !sounds.ringBack);
    soundControl(telvox::SoundType::ringing, !sounds.oneIncoming);
    logging::appLog().debug("sip-controller: ring-back " + onOff(sounds.ringBack) + ", ringing " +
                            onOff(sounds.oneIncoming));
    ref_.set(isOneCallActiveProvider, sounds.oneActive);
    ref_.set(isOneIncoming, sounds.oneIncoming);
}

void SipController::onRegState(const telvox::OnRegStateParam& param, const std::shared_ptr<telvox::Account>&,
                               const telvox::AccountInfo& info) {
    ref_.set(sipRegStatusProvider, SipRegStatus{param, info});
    // Any registration result wakes the waiting exit step, a failed one too. The member is emptied
    // before complete, so a later result cannot complete the same object twice, and the status is
    // already published when the waiter goes on.
    if (auto waiting = std::exchange(nextRegistration_, nullptr)) waiting->complete({});
}

void SipController::onCallState(const std::shared_ptr<telvox::Call>& call, const telvox::CallInfo& info) {
    platform::printLine("dbgr " + std::to_string(info.id) + " -> " + platform::enumText(info.state));
    if (refusedAsBusy(info)) return;
    ref_.read(callStateHubProvider)->callStateChanged(call, info);
    refreshCallSounds();
}

bool SipController::refusedAsBusy(const telvox::CallInfo& info) {
    // UAC is the side that placed the call, so the user's own outgoing calls are never refused.
    if (info.role == telvox::PjsipRoleE::pjsipRoleUac) return false;
    const auto presence = ref_.read(callStateHubProvider)->presence();
    if (!presence || !presence->hasWord("busy")) return false;
    // A call the rules already know (it rang or was answered before
    // do-not-disturb was switched on) goes on as any other.
    if (ref_.read(callStateProvider(info.id)).state != PjsipInvState::pjsipInvStateDisconnected) return false;
    // For a new incoming call while "busy", INCOMING returns true and does nothing, EARLY hangs
    // up, and the DISCONNECTED that follows returns true as well. The rules see none of these
    // changes, so the stored state stays DISCONNECTED and the check above gives the same answer
    // each time.
    if (info.state == PjsipInvState::pjsipInvStateEarly) hangupCall(info.id);
    return true;
}

void SipController::onMediaState(const std::shared_ptr<telvox::Call>&, const telvox::CallInfo& info) {
    for (const auto& media : info.media) {
        if (media.type == telvox::PjmediaType::pjmediaTypeAudio && info.role == telvox::PjsipRoleE::pjsipRoleUac &&
            media.status == telvox::PjsuaCallMediaStatus::pjsuaCallMediaActive) {
            soundControl(telvox::SoundType::beeping, true);
            // Has to fall together with the beeps: left true, the next EARLY change would make
            // refreshCallSounds start them again over the early media.
            ringBackPlaying_ = false;
        }
        logging::appLog().debug("Call media " + platform::enumText(media.type) + " at " + std::to_string(media.index) +
                                " change: " + platform::enumText(media.dir) + ", " + platform::enumText(media.status));
    }
    // Comes before the read below, which takes the audio entry this update wrote. A call without
    // audio leaves the hold state alone.
    ref_.notifier(callMediaStateProvider(info.id))->updateMedia(info.media);
    if (const auto& audio = ref_.read(callMediaStateProvider(info.id)).audio) {
        followReportedHold(ref_, info.id, audio->status);
    }
}

void SipController::onVideoFormatChanged(int32_t, const telvox::MediaFmtChangedEvent&) {}

// Only prints; the subscriptions are fed by onBuddyNotify.
void SipController::onBuddyStateChange(const telvox::BuddyInfo& info) {
    const telvox::PresenceStatus& presence = info.presStatus;
    platform::printLine("BUDDYINFO: " + logging::excerpt(presence.note) + ", " + logging::excerpt(presence.statusText) + ", " +
                        info.uri + ": " +
                         platform::enumText(info.subState) + ", " + platform::enumText(presence.status) + ", " +
                         platform::enumText(presence.activity));
}

void SipController::onBuddyNotify(const telvox::BuddyInfo& info, const telvox::OnBuddyNotifyParam& param) {
    handleBuddyNotify(ref_, info, param);
}

void SipController::sendInstantMessage(std::string_view destination, const telvox::SendInstantMessageParam& param) {
    account().sendMessage(destination, param);
}

void SipController::onInstantMessage(const telvox::OnInstantMessageParam& param) {
    handleInstantMessage(ref_, param);
}

void SipController::onCallTransferStatus(const telvox::CallInfo& info, const telvox::OnCallTransferStatusParam& param) {
    transferStatusChanged(ref_, *this, info, param);
}

void SipController::newTransferringCall(const telvox::CallInfo& info, const std::shared_ptr<telvox::Call>&) {
    platform::printLine("dbgr TRANSFER: New call Call(transferred from call " + std::to_string(info.id) + ")");
}

void SipController::newReplacedCall(const telvox::CallInfo&, const std::shared_ptr<telvox::Call>&) {
    platform::printLine("dbgr TRANSFER: is replaced");
}

void SipController::onCallMediaTransportState(const telvox::CallInfo&, const telvox::OnCallMediaTransportStateParam&) {}

QCoro::Task<> SipController::hangUpAndUnregister() {
    if (!isEndpointReady()) co_return;
    // Stands before the account check, so calls are hung up even when there is no valid account.
    telvox::Endpoint::clientEndpoint()->hangupAllCalls();
    if (!account().isValid()) co_return;
    // Waiting for the server's answer lets the un-REGISTER leave before the
    // process ends; the exit bounds the wait.
    const auto answered =
        account().getInfo().regIsActive ? std::make_shared<platform::Completion<std::monostate>>() : nullptr;
    // Stored before setRegistration, so the answer finds it however soon it comes. When
    // regIsActive was false it is null: the unregistration is still requested, but the step ends
    // without waiting for an answer that might not come.
    nextRegistration_ = answered;
    account().setRegistration(false);
    // The local pointer keeps the completion alive, as onRegState has already emptied the member
    // when this resumes.
    if (answered) co_await *answered;
}

QCoro::Task<> SipController::unregisterAgain() {
    // Unlike the first step, this one waits for no answer.
    if (isEndpointReady()) account().setRegistration(false);
    co_return;
}

bool SipController::isAutoRecord() {
    return telvox::Endpoint::isAutoRecord();
}
void SipController::setAutoRecord(bool enabled) {
    telvox::Endpoint::setIsAutoRecord(enabled);
}
std::string SipController::recordsPath() {
    return telvox::Endpoint::recordsPath();
}
void SipController::setRecordsPath(std::string_view path) {
    telvox::Endpoint::setRecordsPath(path);
}
std::string SipController::downloadsPath() {
    return telvox::Endpoint::downloadsPath();
}
void SipController::setLoggingLevel(int level) {
    telvox::Endpoint::setLoggingLevel(level);
}
void SipController::setPlc(bool enabled) {
    endpoint().audDevManager()->setPlc(enabled, true);
}
void SipController::setCng(bool enabled) {
    endpoint().audDevManager()->setCng(enabled, true);
}
void SipController::setSipOptionsPing(int seconds) {
    telvox::Endpoint::setSipOptionsPing(seconds);
}
void SipController::modifyAccountConfig(const std::string& accountConfig) {
    account().modifyConfig(accountConfig);
}
void SipController::clearBuddies() {
    // Before the first account nobody has been subscribed to.
    if (hasAccount()) account().clearBuddies();
}
void SipController::setRegistration(bool renew) {
    account().setRegistration(renew);
}

void SipController::subscribe(SipNotificationType type, const std::string& uri) {
    // Goes to the storage of this subscription type, not to the account; subscribeTask below is
    // what reaches the account.
    ref_.notifier(buddyStorageProvider(type))->buddyAction(uri, true);
}

void SipController::subscribeTask(const std::string& uri, std::string_view event, bool subscribe) {
    account().subscribeTask(uri, event, subscribe);
}

std::vector<EngineCodec> SipController::codecEnum() {
    std::vector<EngineCodec> codecs;
    for (const auto& codec : endpoint().codecEnum2()) codecs.push_back({codec.codecId, codec.desc});
    return codecs;
}

void SipController::codecSetPriority(std::string_view codecId, std::int64_t priority) {
    // The priority is narrowed to 32 unsigned bits, so callers must pass 0 to 4294967295; -1 would
    // arrive as 4294967295.
    endpoint().codecSetPriority(codecId, static_cast<std::uint32_t>(priority));
}

}  // namespace corvala
