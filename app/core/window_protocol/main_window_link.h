#pragma once

// What a child window sees of window 0: calls to it and the handler of its
// calls. The child's scope provides the link (mainWindowLinkProvider); tests
// give a fake. GUI thread.

#include <QCoro/QCoroTask>

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/multiwindow/host_link.h"
#include "platform/multiwindow/method_channel.h"
#include "platform/state/declare.h"

namespace corvala {

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    // Throws WindowError when window 0 fails the call or cannot be reached.
    virtual QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg) = 0;
    virtual void setMethodHandler(platform::multiwindow::MethodHandler handler) = 0;
};

class HostMainWindowLink final : public MainWindowLink {
public:
    explicit HostMainWindowLink(platform::multiwindow::HostLink& link) : link_(link) {}
    QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg) override {
        return link_.invoke(std::move(method), std::move(arg));
    }
    void setMethodHandler(platform::multiwindow::MethodHandler handler) override {
        link_.setMethodHandler(std::move(handler));
    }

private:
    platform::multiwindow::HostLink& link_;
};

// The child window's link; the main window has none, and reading it there is an error.
inline const auto mainWindowLinkProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<MainWindowLink> {
        throw std::logic_error("mainWindowLinkProvider: only a child window's scope has a link to window 0");
    },
    {.name = "mainWindowLinkProvider"});

}  // namespace corvala
