#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace platform::plugins {

// A plugin's error answer to a method call, or a call that no plugin
// implements (code "notImplemented").
class PluginError : public std::runtime_error {
public:
    PluginError(std::string code, const std::string& message) : std::runtime_error(message), code_(std::move(code)) {}

    const std::string& code() const { return code_; }

private:
    std::string code_;
};

}  // namespace platform::plugins
