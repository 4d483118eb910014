/*
 * Routes liblinphone's log messages and the core's own records into one log. install hooks
 * onLogMessage into the logging service, and record then translates linphone's level bits into the
 * core's scale, where 1 is an error and 6 a trace. configure and setLevel change the log first and
 * then adjust the libraries' masks through applyMask, which has no effect until install has run.
 */
#include "telvox_core/engine/log_tap.h"

#include <linphone/core.h>
#include <bctoolbox/logging.h>
#include <linphone/logging.h>

#include <cstring>
#include <mutex>

namespace telvox_core::engine {

namespace {

void onLogMessage(LinphoneLoggingService*, const char* domain, LinphoneLogLevel level, const char* message) {
    LogTap::instance().record(domain, level, message);
}

bool isBelleSip(const char* domain) {
    return domain && std::strcmp(domain, "belle-sip") == 0;
}

}  // namespace

LogTap& LogTap::instance() {
    // Never destroyed: liblinphone logs until the very end of the process,
    // after static objects have gone.
    static LogTap* tap = new LogTap();
    return *tap;
}

void LogTap::install() {
    static std::once_flag once;
    std::call_once(once, [this] {
        LinphoneLoggingService* service = linphone_logging_service_get();
        LinphoneLoggingServiceCbs* cbs = linphone_factory_create_logging_service_cbs(linphone_factory_get());
        linphone_logging_service_cbs_set_log_message_written(cbs, onLogMessage);
        linphone_logging_service_add_callbacks(service, cbs);
        linphone_logging_service_cbs_unref(cbs);
        // Set before applyMask, which returns at once without it; a level configured before
        // install takes effect on the libraries here.
        installed_ = true;
        applyMask(log_.level());
    });
}

void LogTap::applyMask(unsigned level) {
    if (!installed_) return;
    // Ordinary messages pass this mask even at level 1, and dropping them is left to the log;
    // level 5 adds debug, level 6 debug and trace.
    unsigned mask = LinphoneLogLevelFatal | LinphoneLogLevelError | LinphoneLogLevelWarning | LinphoneLogLevelMessage;
    if (level >= 5) mask |= LinphoneLogLevelDebug;
    if (level >= 6) mask |= LinphoneLogLevelTrace;
    linphone_logging_service_set_log_level_mask(linphone_logging_service_get(), mask);
    // belle-sip's messages are SIP traffic (level 4), and it copies and
    // formats every datagram for them: below that level it is not asked to.
    if (level < 4) bctbx_set_log_level_mask("belle-sip", BCTBX_LOG_FATAL | BCTBX_LOG_ERROR | BCTBX_LOG_WARNING);
}

void LogTap::configure(unsigned level, bool sipTraffic, const std::string& filename) {
    log_.open(filename, level, sipTraffic);
    applyMask(level);
}

void LogTap::setLevel(unsigned level) {
    log_.setLevel(level);
    applyMask(level);
}

void LogTap::record(const char* domain, int linphoneLevel, const char* message) {
    if (!message) return;
    const bool belleSip = isBelleSip(domain);
    unsigned level = 3;
    switch (linphoneLevel) {
        case LinphoneLogLevelFatal:
        case LinphoneLogLevelError: level = 1; break;
        case LinphoneLogLevelWarning: level = 2; break;
        // The same linphone level ranks 4 from belle-sip and 3 from other domains, so level 3 can
        // show liblinphone's messages without the SIP traffic.
        case LinphoneLogLevelMessage: level = belleSip ? 4 : 3; break;
        case LinphoneLogLevelDebug: level = 5; break;
        default: level = 6; break;
    }
    // The last argument is true for belle-sip's ordinary messages; its warnings and errors go in
    // with false, as do records of other domains.
    log_.write(level, domain ? domain : "liblinphone", message, belleSip && level == 4);
}

void LogTap::write(unsigned level, const std::string& text) {
    log_.write(level, "telvox", text, false);
}

}  // namespace telvox_core::engine
