/*
 * Runs the exit's participants one after another, logging a failure and moving on. Each entry
 * shares a flag with its ShutdownRegistration: the sequence owns it, and the registration only
 * observes it and sets it to false on cancel. As a stage begins, run picks the entries whose flag
 * is still true and hands them to runOne, which bounds their time.
 */
#include "app/session/instance/shutdown_sequence.h"

#include "app/core/logging/app_log.h"
#include "platform/core/guarded.h"
#include "platform/finishes_within.h"

namespace corvala {

using namespace std::chrono_literals;

ShutdownRegistration& ShutdownRegistration::operator=(ShutdownRegistration&& other) noexcept {
    if (this != &other) {
        // Without this, the participant held so far would stay active with no registration left to
        // withdraw it.
        cancel();
        active_ = std::move(other.active_);
    }
    return *this;
}

void ShutdownRegistration::cancel() {
    // The lock yields null once the sequence or the entry is gone, so a late or repeated cancel
    // does nothing.
    if (auto active = active_.lock()) *active = false;
    active_.reset();
}

ShutdownRegistration ShutdownSequence::add(ShutdownParticipant participant) {
    std::erase_if(entries_, [](const Entry& entry) { return !*entry.active; });
    auto active = std::make_shared<bool>(true);
    entries_.push_back({std::move(participant), active});
    return ShutdownRegistration(active);
}

platform::Duration ShutdownSequence::limitOf(ShutdownStage stage) {
    const bool sip = stage == ShutdownStage::sip || stage == ShutdownStage::sipAfterPanels;
    return sip ? platform::Duration(2s) : platform::Duration(5s);
}

QCoro::Task<> ShutdownSequence::run(bool withWindowState) {
    using enum ShutdownStage;
    for (ShutdownStage stage : {sip, operatorCardPanels, accountPanels, invitePanels, sipAfterPanels, browser}) {
        if (!withWindowState && stage != browser) continue;
        // Holds copies, so entries_ may change while a participant is awaited.
        std::vector<ShutdownParticipant> due;
        for (const Entry& entry : entries_) {
            if (entry.participant.stage == stage && *entry.active) due.push_back(entry.participant);
        }
        for (auto& participant : due) {
            auto running = runOne(std::move(participant));
            // Awaited one at a time, so the limits add up: two slow sip participants can take 4 s.
            co_await std::move(running);
        }
    }
}

QCoro::Task<> ShutdownSequence::runOne(ShutdownParticipant participant) {
    const platform::Duration limit = limitOf(participant.stage);
    try {
        auto bounded = platform::finishesWithin(participant.run(), limit);
        if (!co_await std::move(bounded)) {
            logging::appLog().error("exit: " + participant.name + " did not finish within " +
                                    std::to_string(limit.count()) + " ms");
        }
    } catch (...) {
        logging::appLog().error("exit: " + participant.name +
                                " failed: " + platform::describeException(std::current_exception()));
    }
}

}  // namespace corvala
