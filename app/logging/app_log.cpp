/*
 * Shares one logger across threads through an atomic pointer that does not own it; the
 * installation object does.
 */
#include "app/logging/app_log.h"

#include <atomic>
#include <stdexcept>

namespace logging {
namespace {

std::atomic<Logger*> installed{nullptr};

}  // namespace

Logger& appLog() {
    Logger* logger = installed.load(std::memory_order_acquire);
    if (!logger) throw std::logic_error("appLog used before the window's logger was set up");
    return *logger;
}

bool hasAppLog() { return installed.load(std::memory_order_acquire) != nullptr; }

AppLogInstallation::AppLogInstallation(std::unique_ptr<Logger> logger) : logger_(std::move(logger)) {
    Logger* expected = nullptr;
    // Succeeds only from null, so a second installation throws and the first stays in place. The
    // destructor does not run for an object whose constructor threw, so the failed one cannot
    // clear the first one's pointer.
    if (!installed.compare_exchange_strong(expected, logger_.get(), std::memory_order_acq_rel)) {
        throw std::logic_error("the window already has a logger");
    }
}

AppLogInstallation::~AppLogInstallation() { installed.store(nullptr, std::memory_order_release); }

}  // namespace logging
