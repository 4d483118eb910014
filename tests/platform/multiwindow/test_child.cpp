// A child window for the multi-window tests: the facility's child side around
// an empty widget. Its kind picks its behaviour: "hang" never connects,
// "failStart" ends right after it received its request, any other kind starts
// like a chat window: it asks window 0 "findContactById" with the request's
// "chatId" and reports what it got through the method "started". Window 0
// makes it call back with "callHost" {"method", "arg"}: the answer it got,
// or the error as its own.
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

#include "platform/multiwindow/host_link.h"
#include "platform/multiwindow/window_control.h"
#include "platform/multiwindow/wire.h"

using namespace platform::multiwindow;
using nlohmann::ordered_json;

namespace {

ordered_json rectJson(const QRect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

std::string startReport(const std::string& request, const ordered_json& contact) {
    return ordered_json{{"pid", getpid()}, {"request", request}, {"contact", contact}}.dump();
}

QCoro::Task<> start(HostLink& link, std::string kind) {
    try {
        const std::string request = co_await link.connectToHost();
        if (kind == "failStart") throw std::runtime_error("asked to fail");
        const auto chatId = ordered_json::parse(request).at("chatId").get<std::string>();
        const ordered_json contact = co_await link.invoke("findContactById", chatId);
        try {
            co_await link.invoke("started", startReport(request, contact));
        } catch (const std::exception& error) {
            // The app's own window 0 knows no "started"; the child stays, as a chat window would.
            std::fprintf(stderr, "test child %d: %s\n", link.windowId(), error.what());
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "test child %d did not start: %s\n", link.windowId(), error.what());
        QCoreApplication::exit(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto child = ChildArguments::fromArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!child) return 2;
    if (child->kind == "hang") return application.exec();

    // Kept only so that a test can try to present it a second time.
    const std::string ticket = qgetenv(ticketVariable).toStdString();
    QWidget window;
    WidgetWindowControl control(window);
    HostLink link(*child, control);
    QObject::connect(&link, &HostLink::disconnected, &application, &QCoreApplication::quit);
    link.setMethodHandler([&](MethodCall call) -> QCoro::Task<ordered_json> {
        if (call.method == "echo") co_return call.arg;
        if (call.method == "fail") throw std::runtime_error(call.arg);
        if (call.method == "ticket") co_return ticket;
        if (call.method == "callHost") {
            const auto asked = ordered_json::parse(call.arg);
            co_return co_await link.invoke(asked.at("method").get<std::string>(), asked.at("arg").get<std::string>());
        }
        if (call.method == "windowState") {
            ordered_json state;
            state["frame"] = rectJson(window.frameGeometry());
            state["width"] = window.width();
            state["height"] = window.height();
            state["title"] = window.windowTitle().toStdString();
            state["visible"] = window.isVisible();
            state["screen"] = rectJson(window.screen()->availableGeometry());
            co_return state;
        }
        co_return ordered_json();
    });

    QCoro::Task<> starting;
    // Started from the event loop, so that an early failure can end it.
    QMetaObject::invokeMethod(&application, [&] { starting = start(link, child->kind); }, Qt::QueuedConnection);
    return application.exec();
}
