#pragma once

// Channels between the host and its plugins. A method call names a method
// and carries one JSON value; the plugin answers through the result object it
// is handed, at once or later, exactly once. An event channel carries JSON
// events, or errors, from a plugin to whoever listens on the host's side.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/json.h"

namespace platform::plugins {

using platform::Json;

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

// The plugin's end of one event channel. Callable from any thread: the host
// hands each event to the channel's listener on its own thread, later, in
// the order they were sent; an event for a channel nobody listens to is
// dropped.
class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void success(const Json& event) = 0;
    virtual void error(const std::string& code, const std::string& message) = 0;
};

using MethodCallHandler = std::function<void(const MethodCall& call, std::unique_ptr<MethodResult> result)>;

class Messenger {
public:
    virtual ~Messenger() = default;
    // Installs the handler of a channel's calls, replacing any earlier one.
    virtual void setMethodCallHandler(const std::string& channel, MethodCallHandler handler) = 0;
    // The sink of an event channel; it may outlive the messenger, and then
    // sends nowhere.
    virtual std::shared_ptr<EventSink> eventSink(const std::string& channel) = 0;
};

}  // namespace platform::plugins
