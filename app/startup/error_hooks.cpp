/*
 * Routes uncaught errors to the log for the lifetime of an ErrorHooks, and writes the start line.
 * One sink serves the whole process, so two ErrorHooks must not overlap.
 */
#include "app/startup/error_hooks.h"

#include "app/logging/app_log.h"
#include "platform/guarded.h"
#include "platform/log_mask.h"

namespace corvala {

ErrorHooks::ErrorHooks() {
    platform::setErrorSink([](std::string_view message) { logging::appLog().error(std::string(message)); });
}

ErrorHooks::~ErrorHooks() { platform::setErrorSink(nullptr); }

void logWindowStart(WindowType windowType, const std::vector<std::string>& arguments) {
    // Arguments "a" and "b", with nothing to mask, become "[a, b]".
    std::string list = "[";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) list += ", ";
        list += platform::maskJsonText(arguments[i]);
    }
    logging::appLog().debug("init is successfull for " + platform::enumText(windowType) + ", args: " + list + "]");
}

}  // namespace corvala
