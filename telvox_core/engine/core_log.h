#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/rotating_file.h"

namespace telvox_core::engine {

// The core's own log file, with pjsua's levels: 1 errors, 2 warnings, 3
// information, 4 SIP traffic, 5 debug, 6 trace. SIP traffic stays out of the
// file below level 4, and digest answers are masked in every record. Records
// quote what peers sent (a record may be a whole SIP message): every record
// is one line, with line breaks, control bytes and what shows as nothing
// escaped, and the file is rotated by size as the windows' logs are, so a
// flood at the highest level fills no disk.
class CoreLog {
public:
    CoreLog() = default;
    ~CoreLog();
    CoreLog(const CoreLog&) = delete;
    CoreLog& operator=(const CoreLog&) = delete;

    // Opens `path` for appending ("" closes the file).
    void open(const std::string& path, unsigned level, bool sipTraffic, platform::LogRotation rotation = {});
    void setLevel(unsigned level);
    unsigned level() const;

    // Writes one record of the given pjsua level, if the configured level lets it through.
    void write(unsigned recordLevel, std::string_view domain, std::string_view text, bool isSipTraffic);

    static std::string masked(std::string_view text);

private:
    mutable std::mutex mutex_;
    std::unique_ptr<platform::RotatingFile> file_;
    unsigned level_ = 3;
    bool sipTraffic_ = true;
};

}  // namespace telvox_core::engine
