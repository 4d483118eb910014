/*
 * Runs the main thread's side of the SIP engine: it sets up endpoint, worker and account, then
 * turns call operations into task values for the worker. initTaskExecutor() must complete before
 * configureEndpoint(), and that before accounts or calls are used; a step taken too early throws
 * NotInitializedError. endpointReadyCompleter_ links the two sides: endpointReady() completes it,
 * a failed start task fails it, and configureEndpoint() waits on it.
 */
#include "telvox/app_controller_interface.h"

#include "platform/core/console.h"
#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/endpoint.h"
#include "telvox/qt_library_context.h"
#include "telvox/sip_worker.h"

namespace telvox {

AppControllerInterface::AppControllerInterface()
    : endpointReadyCompleter_(std::make_shared<platform::Completion<bool>>()) {}

// Defined here because the header only declares SipWorker, and deleting it through the unique_ptr
// needs the full type.
AppControllerInterface::~AppControllerInterface() = default;

void AppControllerInterface::loadCore() {
    if (endpoint_) return;
    initPjsipLibrary();
    endpoint_ = Endpoint::make();
    Endpoint::setAppState(*this);
}

QCoro::Task<> AppControllerInterface::initTaskExecutor() {
    loadCore();
    sendTask_ = co_await SipWorker::start(defaultCoreLibraryPath());
}

QCoro::Task<> AppControllerInterface::configureEndpoint(std::string config) {
    // The coroutine and the failure callback share ownership of the completion, so it stays alive
    // for whichever finishes last.
    const auto ready = endpointReadyCompleter_;
    post(ConfigureEndpoint{std::move(config)}, [ready](std::exception_ptr error) { ready->fail(std::move(error)); });
    co_await *ready;
    endpoint().libRegisterThread("MAIN_THREAD");
    // Made last, so hasAccount() stays false until the engine is ready and this thread is
    // registered.
    account_ = Account::make();
}

void AppControllerInterface::endpointReady() {
    if (endpointReadyCompleter_->isDone()) throw StateError("Future already completed");
    endpointReadyCompleter_->complete(true);
}

bool AppControllerInterface::isEndpointReady() const {
    return endpointReadyCompleter_->succeeded();
}

// Goes straight to the account on the calling thread, with no task posted.
void AppControllerInterface::registerAccount(std::string_view config) {
    account().configure(config);
}

void AppControllerInterface::makeCall(std::string_view uri) {
    // The account id is read here, so a call without an account throws before anything is posted.
    // The address is copied because the task may outlive the caller's text.
    post(CallTask{.accountId = account().getId(), .uri = std::string(uri), .isAudio = true, .isVideo = false});
}

void AppControllerInterface::answerCall(int32_t callId) {
    post(AnswerTask{.callId = callId, .isAudio = true, .isVideo = false});
}

void AppControllerInterface::hangupCall(int32_t callId, PjsipStatusCode statusCode) {
    platform::printLine("dbgr hanging up " + std::to_string(callId));
    post(TerminateTask{.callId = callId, .statusCode = statusCode});
}

void AppControllerInterface::reinvite(int32_t callId, int32_t flag) {
    // The stream counts are fixed at one audio and no video; only the flag varies.
    post(ReinviteTask{.callId = callId, .videoCount = 0, .audioCount = 1, .flag = flag});
}

void AppControllerInterface::soundControl(SoundType soundType, bool silence) {
    post(RingingControlTask{.silence = silence, .soundType = soundType});
}

void AppControllerInterface::controlVolume(bool isOutput, int32_t volume) {
    post(ControlVolumeTask{.isOutput = isOutput, .volume = volume});
}

Endpoint& AppControllerInterface::endpoint() const {
    if (!endpoint_) throw NotInitializedError("Field 'endpoint' has not been initialized.");
    return *endpoint_;
}

Account& AppControllerInterface::account() const {
    if (!account_) throw NotInitializedError("Field 'account' has not been initialized.");
    return *account_;
}

// configureEndpoint() is the one caller that passes a failure callback; the others leave it empty.
void AppControllerInterface::post(Task task, std::function<void(std::exception_ptr)> failed) {
    if (!sendTask_) throw NotInitializedError("Field '_sendTask' has not been initialized.");
    sendTask_->post(std::move(task), std::move(failed));
}

}  // namespace telvox
