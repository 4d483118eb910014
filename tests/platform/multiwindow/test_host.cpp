// Stands in for the main window in the test that kills it: starts two chat
// children of the program given as its argument, prints their process ids as
// "pids A B" once both have started, then waits to be killed.
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "platform/multiwindow/window_host.h"

using namespace platform::multiwindow;
using nlohmann::ordered_json;

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    WindowHost host(QString::fromLocal8Bit(argv[1]));
    std::vector<int> pids;
    host.setMethodHandler([&](MethodCall call) -> QCoro::Task<ordered_json> {
        if (call.method == "started") {
            pids.push_back(ordered_json::parse(call.arg).at("pid").get<int>());
            if (pids.size() == 2) {
                std::printf("pids %d %d\n", pids[0], pids[1]);
                std::fflush(stdout);
            }
        }
        co_return ordered_json();
    });
    auto open = [&]() -> QCoro::Task<> {
        co_await host.createWindow("chat", R"({"chatId":"1"})");
        co_await host.createWindow("chat", R"({"chatId":"2"})");
    };
    QCoro::Task<> opening;
    QMetaObject::invokeMethod(&application, [&] { opening = open(); }, Qt::QueuedConnection);
    return application.exec();
}
