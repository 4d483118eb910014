#include "telvox_core/engine/core_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>

#include "platform/core/ascii_text.h"
#include "platform/core/printable_text.h"

namespace telvox_core::engine {

namespace {

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms));
    return text;
}

}  // namespace

CoreLog::~CoreLog() = default;

void CoreLog::open(const std::string& path, unsigned level, bool sipTraffic, platform::LogRotation rotation) {
    std::lock_guard lock(mutex_);
    file_.reset();
    // Readable by its owner only: it holds SIP traffic and chat texts.
    if (!path.empty()) file_ = std::make_unique<platform::RotatingFile>(path, rotation);
    level_ = level;
    sipTraffic_ = sipTraffic;
}

void CoreLog::setLevel(unsigned level) {
    std::lock_guard lock(mutex_);
    level_ = level;
}

unsigned CoreLog::level() const {
    std::lock_guard lock(mutex_);
    return level_;
}

std::string CoreLog::masked(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (platform::startsWithIgnoringCase(line, "Authorization:") || platform::startsWithIgnoringCase(line, "Proxy-Authorization:")) {
            out.append(line.substr(0, line.find(':') + 1)).append(" <masked>");
            if (line.ends_with('\r')) out.push_back('\r');
        } else {
            out.append(line);
        }
        if (end == std::string_view::npos) break;
        out.push_back('\n');
        pos = end + 1;
    }
    return out;
}

void CoreLog::write(unsigned recordLevel, std::string_view domain, std::string_view text, bool isSipTraffic) {
    std::lock_guard lock(mutex_);
    if (!file_ || !file_->isOpen() || recordLevel > level_ || (isSipTraffic && !sipTraffic_)) return;
    // Any record may quote a SIP message (belle-sip's parse errors do, at
    // error level), so digest answers are masked whatever the level, and a
    // record is one line whatever it quotes: what a peer sent cannot add a
    // line that reads as the engine's own.
    const std::string record = timestamp() + " " + std::to_string(recordLevel) + " " +
                               platform::printableText(domain) + ": " + platform::printableText(masked(text)) + "\n";
    try {
        file_->append(record);
    } catch (const std::exception&) {
        // A full disk loses records, never the engine.
    }
}

}  // namespace telvox_core::engine
