#pragma once

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scheduler.h"

namespace corvala {

// The steps of the exit that belong to other subsystems, in this order: the
// SIP core hangs up and unregisters, the web panels of each kind close
// (operator cards, then account pages, which tell the PBX the user went
// offline, then invite pages), the account is unregistered once more in case
// a panel registered it again, and the browser engine shuts down.
enum class ShutdownStage { sip, operatorCardPanels, accountPanels, invitePanels, sipAfterPanels, browser };

struct ShutdownParticipant {
    std::string name;
    ShutdownStage stage = ShutdownStage::sip;
    std::function<QCoro::Task<>()> run;
};

// Keeps a participant in the exit for as long as it lives.
class [[nodiscard]] ShutdownRegistration {
public:
    ShutdownRegistration() = default;
    explicit ShutdownRegistration(std::weak_ptr<bool> active) : active_(std::move(active)) {}
    ShutdownRegistration(ShutdownRegistration&&) noexcept = default;
    ShutdownRegistration& operator=(ShutdownRegistration&& other) noexcept;
    ~ShutdownRegistration() { cancel(); }

    void cancel();

private:
    std::weak_ptr<bool> active_;
};

// Runs the participants of the exit: stage by stage, and within a stage in
// the order they registered, each once. Each gets a bounded time (2 s for
// the SIP core's BYEs and un-REGISTER, 5 s for the others); one that fails
// or runs out of time is logged and the exit goes on.
class ShutdownSequence {
public:
    ShutdownRegistration add(ShutdownParticipant participant);

    // Without the window's state (no root view was built) only the browser
    // stage runs, since the others work on that state.
    QCoro::Task<> run(bool withWindowState);

    static platform::Duration limitOf(ShutdownStage stage);

private:
    struct Entry {
        ShutdownParticipant participant;
        std::shared_ptr<bool> active;
    };

    QCoro::Task<> runOne(ShutdownParticipant participant);

    std::vector<Entry> entries_;
};

}  // namespace corvala
