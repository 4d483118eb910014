#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace platform::state {
class Scope;
}

namespace corvala {

// A check for tests of the whole program, which have no other way to start
// the SIP engine of a real main window: when the environment variable
// CORVALA_TEST_SIP_START is set, the main window logs at info level
//   "sip probe: waiting for a line on standard input"
// once its event loop runs; the first line that then arrives on standard
// input starts the engine (initSipCore) and the outcome is logged,
//   "sip probe: the SIP engine is ready" or
//   "sip probe: the SIP engine did not start: <reason>".
// Without the variable it gives null and does nothing.
class SipStartProbe final : public QObject {
public:
    static std::unique_ptr<SipStartProbe> fromEnvironment(platform::state::Scope& scope);
    ~SipStartProbe() override;

private:
    explicit SipStartProbe(platform::state::Scope& scope);
    QCoro::Task<> startEngine();

    platform::state::Scope& scope_;
    std::unique_ptr<QSocketNotifier> input_;
    QCoro::Task<> starting_;
};

}  // namespace corvala
