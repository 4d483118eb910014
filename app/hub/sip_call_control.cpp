/*
 * Passes each request on to the object that carries it out and keeps no state but the Ref.
 * Outgoing calls, volume and re-invites go to the SIP controller, answering and ending to the call
 * rules, presence and readiness for calls to the app-state notifier. The remaining requests reach
 * the telephony core directly, through two helpers that load it first.
 */
#include "app/hub/sip_call_control.h"

#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/services/sip/sip_controller.h"
#include "telvox/pjproject_binds/call.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace corvala {
namespace {

// Calls loadCore() on each use, whether or not an earlier request has done so, and returns the
// controller so that the caller can go on to its endpoint.
std::shared_ptr<SipController> loadedCore(platform::state::Ref& ref) {
    auto controller = ref.read(sipControllerProvider);
    controller->loadCore();
    return controller;
}

// lookupCall is static and takes no controller, so only the order of these two lines ensures that
// the core is loaded before the look-up.
std::shared_ptr<telvox::Call> coreCall(platform::state::Ref& ref, std::int32_t callId) {
    loadedCore(ref);
    return telvox::Call::lookupCall(callId);
}

}  // namespace

void SipCallControl::makeCall(const std::string& uri) { ref_.read(sipControllerProvider)->makeCall(uri); }

// Going to the controller or the core directly would leave out the cancelling of the call's
// notifications; the same holds for hangupCall.
void SipCallControl::answerCall(std::int32_t callId) { ref_.read(callRulesProvider)->answerCall(callId); }

void SipCallControl::hangupCall(std::int32_t callId) { ref_.read(callRulesProvider)->hangupCall(callId); }

void SipCallControl::controlVolume(bool isOutput, std::int32_t level) {
    ref_.read(sipControllerProvider)->controlVolume(isOutput, level);
}

void SipCallControl::reinvite(std::int32_t callId, std::int32_t flag) {
    ref_.read(sipControllerProvider)->reinvite(callId, flag);
}

void SipCallControl::playDigit(const std::string& digit) { loadedCore(ref_)->endpoint().playDigit(digit); }

void SipCallControl::dialDtmf(std::int32_t callId, const std::string& digits) {
    coreCall(ref_, callId)->dialDtmf(digits);
}

void SipCallControl::setHold(std::int32_t callId) {
    coreCall(ref_, callId)->setHold(telvox::Call::defaultCallOpParam());
}

void SipCallControl::mute(std::int32_t callId, bool on) { coreCall(ref_, callId)->mute(on); }

void SipCallControl::startRecord(std::int32_t callId) { coreCall(ref_, callId)->startRecord(); }

void SipCallControl::stopRecord(std::int32_t callId) { coreCall(ref_, callId)->stopRecord(); }

// The target is an address, so no second call is needed here; transfer() instead takes two calls,
// both known by id.
void SipCallControl::xfer(std::int32_t callId, const std::string& uri) {
    coreCall(ref_, callId)->xfer(uri, telvox::Call::defaultCallOpParam());
}

void SipCallControl::transfer(std::int32_t callId, std::int32_t destinationCallId) {
    // This look-up must stay first: it loads the core, which the plain look-up of the destination
    // below relies on. Both calls are held in locals until the transfer request returns.
    const auto call = coreCall(ref_, callId);
    const auto destination = telvox::Call::lookupCall(destinationCallId);
    call->transfer(*destination, telvox::Call::defaultCallOpParam());
}

void SipCallControl::updatePresence(const std::optional<AppPresence>& presence) {
    ref_.notifier(appStateControllerProvider)->updatePresence(presence);
}

void SipCallControl::refreshTimerForAwayStatus() {
    ref_.notifier(appStateControllerProvider)->refreshTimerForAwayStatus();
}

void SipCallControl::createCheckLock() { ref_.notifier(appStateControllerProvider)->createCheckLock(); }

void SipCallControl::readyToRecieveCalls(bool ready) {
    ref_.notifier(appStateControllerProvider)->readyToRecieveCalls(ready);
}

void SipCallControl::setEndpointReady(bool ready) {
    // The setter below is static and needs no controller, so the returned one is dropped; only the
    // loading matters.
    loadedCore(ref_);
    telvox::Endpoint::setIsReady(ready);
}

}  // namespace corvala
