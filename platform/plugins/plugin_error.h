#pragma once

#include <string>
#include <utility>

#include "platform/core/error.h"

namespace platform::plugins {

// A plugin's error answer to a method call, or a call that no plugin
// implements (code "notImplemented").
class PluginError : public Error {
public:
    PluginError(std::string code, const std::string& message) : Error(message), code_(std::move(code)) {}

    const std::string& code() const { return code_; }

private:
    std::string code_;
};

}  // namespace platform::plugins
