// A chat window for the chat tests: the multi-window facility's child side
// around an empty widget. It keeps every "chatMessageRequest" it receives
// and answers "received" with them; "callHost" {"method", "arg"} makes it
// call window 0; "windowState" reports its frame, title and visibility.
#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>

#include "platform/multiwindow/host_link.h"
#include "platform/multiwindow/window_control.h"
#include "platform/multiwindow/wire.h"

using namespace platform::multiwindow;
using nlohmann::ordered_json;

namespace {

ordered_json rectJson(const QRect& rect) {
    return {{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
}

QCoro::Task<> start(HostLink& link) {
    try {
        co_await link.connectToHost();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "chat test child did not start: %s\n", error.what());
        QCoreApplication::exit(3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const auto child = ChildArguments::fromArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!child) return 2;

    QWidget window;
    WidgetWindowControl control(window);
    HostLink link(*child, control);
    QObject::connect(&link, &HostLink::disconnected, &application, &QCoreApplication::quit);
    ordered_json received = ordered_json::array();
    link.setMethodHandler([&](MethodCall call) -> QCoro::Task<ordered_json> {
        if (call.method == "chatMessageRequest") received.push_back(call.arg);
        if (call.method == "received") co_return received;
        if (call.method == "callHost") {
            const auto asked = ordered_json::parse(call.arg);
            co_return co_await link.invoke(asked.at("method").get<std::string>(), asked.at("arg").get<std::string>());
        }
        if (call.method == "windowState") {
            co_return ordered_json{{"frame", rectJson(window.frameGeometry())},
                                   {"width", window.width()},
                                   {"height", window.height()},
                                   {"title", window.windowTitle().toStdString()},
                                   {"visible", window.isVisible()},
                                   {"screen", rectJson(window.screen()->availableGeometry())}};
        }
        co_return ordered_json();
    });

    QCoro::Task<> starting;
    QMetaObject::invokeMethod(&application, [&] { starting = start(link); }, Qt::QueuedConnection);
    return application.exec();
}
