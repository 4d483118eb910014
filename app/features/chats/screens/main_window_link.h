/*
 * Sets an abstract interface between a chat window and the channel to window 0, with one
 * implementation that forwards calls and the handler to a HostLink unchanged.
 */
#pragma once

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/multiwindow/host_link.h"
#include "platform/multiwindow/method_channel.h"

namespace corvala {

// What a chat window sees of window 0: calls to it and the handler of its calls.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg) = 0;
    virtual void setMethodHandler(platform::multiwindow::MethodHandler handler) = 0;
};

class HostMainWindowLink final : public MainWindowLink {
public:
    // The link is borrowed, not owned, and has to outlive this object.
    explicit HostMainWindowLink(platform::multiwindow::HostLink& link) : link_(link) {}
    QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg) override {
        // Hands back the link's own task, so no coroutine of this class holds the moved strings.
        return link_.invoke(std::move(method), std::move(arg));
    }
    void setMethodHandler(platform::multiwindow::MethodHandler handler) override {
        link_.setMethodHandler(std::move(handler));
    }

private:
    platform::multiwindow::HostLink& link_;
};

}  // namespace corvala
