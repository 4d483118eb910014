#pragma once

#include <string>
#include <vector>

#include "app/instance/window_type.h"

namespace corvala {

// While it lives, errors that nobody caught (thrown from slots, event
// handlers or behind std::terminate) go to appLog at error level instead of
// standard error.
class ErrorHooks {
public:
    ErrorHooks();
    ~ErrorHooks();
    ErrorHooks(const ErrorHooks&) = delete;
    ErrorHooks& operator=(const ErrorHooks&) = delete;
};

// "init is successfull for WindowType.chat, args: [...]" with secrets in
// the arguments masked, at debug level.
void logWindowStart(WindowType windowType, const std::vector<std::string>& arguments);

}  // namespace corvala
