/*
 * Lets a test choose the moment the SIP engine starts. fromEnvironment makes the probe, its
 * constructor queues the waiting message and listens for standard input to become readable, and
 * startEngine awaits initSipCore and logs how it went. The scope is kept by reference and must
 * outlive the probe.
 */
#include "app/startup/sip_start_probe.h"

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>
#include <exception>

#include "app/logging/app_log.h"
#include "app/sip/sip_controller.h"
#include "platform/guarded.h"
#include "platform/state/scope.h"

namespace corvala {

std::unique_ptr<SipStartProbe> SipStartProbe::fromEnvironment(platform::state::Scope& scope) {
    // A variable set to nothing counts as not set.
    if (qEnvironmentVariableIsEmpty("CORVALA_TEST_SIP_START")) return nullptr;
    return std::unique_ptr<SipStartProbe>(new SipStartProbe(scope));
}

SipStartProbe::SipStartProbe(platform::state::Scope& scope)
    : scope_(scope), input_(std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read)) {
    // Said from the event loop, so after whatever the start left queued.
    QTimer::singleShot(0, this, [] { logging::appLog().info("sip probe: waiting for a line on standard input"); });
    connect(input_.get(), &QSocketNotifier::activated, this, [this] {
        // The line is never read, so the notifier would otherwise keep firing and start the engine
        // repeatedly.
        input_->setEnabled(false);
        starting_ = startEngine();
    });
}

SipStartProbe::~SipStartProbe() = default;

QCoro::Task<> SipStartProbe::startEngine() {
    try {
        co_await scope_.read(sipControllerProvider)->initSipCore();
        logging::appLog().info("sip probe: the SIP engine is ready");
    } catch (...) {
        logging::appLog().info("sip probe: the SIP engine did not start: " +
                               platform::describeException(std::current_exception()));
    }
}

}  // namespace corvala
