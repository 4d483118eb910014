#pragma once

// Method channels between the host and its plugins. A call names a method and
// carries one JSON value; the plugin answers through the result object it is
// handed, at once or later, exactly once.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace platform::plugins {

using Json = nlohmann::ordered_json;

struct MethodCall {
    std::string method;
    Json arguments;
};

class MethodResult {
public:
    virtual ~MethodResult() = default;
    virtual void success(const Json& result) = 0;
    virtual void error(const std::string& code, const std::string& message) = 0;
    // The channel has no such method.
    virtual void notImplemented() = 0;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

class Messenger {
public:
    virtual ~Messenger() = default;
    // Installs the handler of a channel's calls, replacing any earlier one.
    virtual void setMethodCallHandler(const std::string& channel, MethodCallHandler handler) = 0;
};

}  // namespace platform::plugins
