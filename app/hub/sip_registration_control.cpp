/*
 * Turns registration results, which arrive through a provider, into answers that a caller can
 * await. A request first stores a one-shot waiter and is then sent; the listener set up in the
 * constructor completes that waiter with the next result, or a timer completes it with an empty
 * answer once the limit passes. Only the newest waiter is kept here, so a request made before the
 * previous one is answered leaves the previous one to its timer. Starting the engine is a separate
 * wait, in which a thrown failure becomes a SipRegException.
 */
#include "app/hub/sip_registration_control.h"

#include <utility>

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/logging/app_log.h"
#include "app/services/devices/app_devices.h"
#include "app/services/sip/sip_controller.h"
#include "platform/core/console.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"
#include "platform/finishes_within.h"
#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace corvala {
namespace {

using Answer = std::optional<telvox::OnRegStateParam>;

// Awaits the waiter for at most the limit; only this frame keeps the waiter
// and the timer, so neither reaches the control once it is gone.
QCoro::Task<Answer> awaitedAnswer(std::shared_ptr<platform::Completion<Answer>> waiter) {
    const platform::TimerHandle limit = platform::scheduler().singleShot(
        auth::SipRegistrationPort::answerLimit, [completion = std::weak_ptr(waiter)] {
            // The timer holds the waiter weakly: once the waiter is gone, lock() gives null and
            // the timer does nothing.
            if (const auto live = completion.lock()) live->complete(std::nullopt);
        });
    co_return co_await *waiter;
}

}  // namespace

SipRegistrationControl::SipRegistrationControl(platform::state::Ref& ref) : ref_(ref) {
    // The callback captures this object's address, so the control must live as long as the
    // subscription.
    ref.listen(sipRegStatusProvider, [this](const std::optional<SipRegStatus>& status) { received(status); });
}

bool SipRegistrationControl::engineStartRequested() { return ref_.read(sipControllerProvider)->startRequested(); }

QCoro::Task<> SipRegistrationControl::startEngine() {
    // Kept in the coroutine frame so that the controller stays alive until the start has finished.
    const auto controller = ref_.read(sipControllerProvider);
    co_await controller->initSipCore();
}

// A start that fails or outlasts the limit counts as no engine.
QCoro::Task<bool> SipRegistrationControl::engineStarted() {
    const auto start = ref_.read(sipControllerProvider)->engineStart();
    // An engine that is already up needs no timed wait.
    if (start->succeeded()) co_return true;
    // The start is a parameter, not a capture, because parameters are kept in the coroutine's own
    // frame, while this closure is gone at the end of the statement.
    auto starting = [](auto start) -> QCoro::Task<> { co_await *start; }(start);
    std::string failure;
    try {
        co_return co_await platform::finishesWithin(std::move(starting), answerLimit);
    } catch (...) {
        // The text is taken here because the current exception can be read only inside the
        // handler; the logging and the new throw follow outside it.
        failure = platform::describeException(std::current_exception());
    }
    logging::appLog().error("performing sip register without a SIP engine: " + failure);
    // The login screen tells why, not that the registrar took too long.
    throw SipRegException(telvox::PjsipStatusCode::pjsipScInternalServerError, failure);
}

void SipRegistrationControl::clearBuddies() { ref_.read(sipControllerProvider)->clearBuddies(); }

bool SipRegistrationControl::registered() {
    telvox::Account& account = ref_.read(sipControllerProvider)->account();
    // Validity is tested first, so an invalid account counts as not registered and is never asked
    // for its info.
    return account.isValid() && account.getInfo().regIsActive;
}

void SipRegistrationControl::received(const std::optional<SipRegStatus>& status) {
    // An empty status is not an answer, so a pending wait goes on.
    if (!status) return;
    const telvox::OnRegStateParam& result = status->param;
    platform::printLine("regdbgr -> code " + platform::enumText(result.code) + ", exp " +
                         std::to_string(result.expiration) + " status " + std::to_string(result.status));
    // The member is emptied before complete() runs: code that resumes from it may send a new
    // request, and clearing afterwards would wipe out that request's waiter.
    if (waiter_) std::exchange(waiter_, nullptr)->complete(result);
}

std::shared_ptr<platform::Completion<Answer>> SipRegistrationControl::expectResult(
    const std::function<void()>& request) {
    auto waiter = std::make_shared<platform::Completion<Answer>>();
    // Stored before the request is sent, so a result that arrives while the request is still
    // running finds its waiter.
    waiter_ = waiter;
    try {
        request();
    } catch (...) {
        // A request that failed to go out gets no answer; a waiter left behind would take the next
        // unrelated result.
        waiter_.reset();
        throw;
    }
    return waiter;
}

// Not a coroutine itself: the request is sent during this call, and an exception from it leaves
// here, before there is a task to await. The same holds for registerAccount.
QCoro::Task<Answer> SipRegistrationControl::unregister() {
    telvox::Account& account = ref_.read(sipControllerProvider)->account();
    return awaitedAnswer(expectResult([&account] { account.setRegistration(false); }));
}

QCoro::Task<Answer> SipRegistrationControl::registerAccount(std::string accountConfig) {
    const auto controller = ref_.read(sipControllerProvider);
    // Capturing by reference is enough, since expectResult runs the lambda before it returns.
    return awaitedAnswer(expectResult([&] { controller->registerAccount(accountConfig); }));
}

void SipRegistrationControl::refreshDevices() {
    const auto devices = ref_.notifier(appDevicesProvider);
    devices->update();
    devices->databasePreload();
}

std::string SipRegistrationControl::applicationProxy() { return telvox::Endpoint::applicationProxy(); }

}  // namespace corvala
