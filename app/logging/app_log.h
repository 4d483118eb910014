#pragma once

#include <memory>

#include "app/logging/logger.h"

namespace logging {

// The window's logger, the one way the app logs. It exists from the window's
// start (initLogger) on; using it before fails with std::logic_error.
Logger& appLog();
bool hasAppLog();

// Makes a logger the window's appLog for as long as this object lives.
// Only one at a time; install it before other threads may log and end it
// after they stopped.
class AppLogInstallation {
public:
    explicit AppLogInstallation(std::unique_ptr<Logger> logger);
    ~AppLogInstallation();
    AppLogInstallation(const AppLogInstallation&) = delete;
    AppLogInstallation& operator=(const AppLogInstallation&) = delete;

    Logger& logger() { return *logger_; }

private:
    std::unique_ptr<Logger> logger_;
};

}  // namespace logging
