#pragma once

#include <string>

#include "telvox_core/engine/core_log.h"

namespace telvox_core::engine {

// The process's one receiver of liblinphone's logging service (which is a
// process-wide singleton): it feeds the core's log file, which decides what
// reaches it.
class LogTap {
public:
    static LogTap& instance();

    // Attaches to liblinphone's logging service; later calls do nothing.
    void install();
    void configure(unsigned level, bool sipTraffic, const std::string& filename);
    void setLevel(unsigned level);

    // One record as liblinphone hands it over (level is a LinphoneLogLevel bit).
    void record(const char* domain, int linphoneLevel, const char* message);
    // A record of the core itself.
    void write(unsigned level, const std::string& text);

    CoreLog& log() { return log_; }

private:
    LogTap() = default;
    void applyMask(unsigned level);

    CoreLog log_;
    bool installed_ = false;
};

}  // namespace telvox_core::engine
