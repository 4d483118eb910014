// A chat window of the real program, a process of its own, opened by this
// benchmark standing in for the main window, on an X server of its own as a
// desktop shows it. Once it is shown with a chat of `messages` messages and
// has settled (2 s), it reports:
// - rss_MiB: resident memory of the chat window's process (goal ≤ 50 MiB);
// - threads: its thread count.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/new_engine_request.h"
#include "bench/support/process_meters.h"
#include "platform/multiwindow/window_host.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/event_loop.h"
#include "tests/support/x_server.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;
using nlohmann::ordered_json;

constexpr auto settled = 2s;

// The /proc folder of the chat window: a process below this one with a child window's command line.
std::filesystem::path chatWindowProcess() {
    for (const pid_t pid : bench::descendantsOf(::getpid())) {
        const std::filesystem::path process = "/proc/" + std::to_string(pid);
        if (bench::fileText(process / "cmdline").find("--child-window") != std::string::npos) return process;
    }
    return {};
}

// A chat with contact 12 of `messages` messages a minute apart, every third one sent.
ordered_json chatOf(int messages) {
    ChatState chat("12");
    for (int i = messages; i >= 1; --i) {
        const std::int64_t createdAt = 1700000000000 + std::int64_t{i} * 60000;
        ChatViewMessage view{.author = {.id = i % 3 == 0 ? "101" : "12"},
                             .createdAt = createdAt,
                             .id = "m" + std::to_string(i),
                             .text = "Message " + std::to_string(i) + ": see you at the call after lunch."};
        chat.messageHistory.push_back(ChatMessage::sipMessage(ChatTime(std::chrono::milliseconds(createdAt)), view,
                                                              i % 3 == 0 ? MessageType::local : MessageType::remote,
                                                              i));
    }
    return chat.toJson();
}

void BM_ChatWindowResident(benchmark::State& state) {
    test_support::XServer x;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", x.display().toUtf8());
    for (auto _ : state) {
        store::TempFolder home;
        AppData folders = AppData::initAt(home.path());
        auto parent = AppInstance::main(folders, DeviceInfo{}, WindowConfig{WindowType::main, WindowController{0}});
        parent->setAuthData(AuthorizationData{.userName = "ivanov",
                                              .userDisplayName = "Ivan Ivanov",
                                              .userId = 7,
                                              .domainName = "example.nimbo",
                                              .token = "access-token-value",
                                              .refreshToken = "refresh-token-value"});
        platform::multiwindow::WindowHost host(CORVALA_PROGRAM);
        host.setMethodHandler([](platform::multiwindow::MethodCall call) -> QCoro::Task<ordered_json> {
            if (call.method != "findContactById") co_return ordered_json();
            co_return Contact{.id = 12, .contactType = ContactType::domainUsers, .displayName = "Petrov"}.toJson();
        });
        const std::string request =
            NewEngineRequest::toJson(chatOf(static_cast<int>(state.range(0))), *parent, WindowType::chat).dump();
        const int id = test_support::awaitTask(host.createWindow("chat", request));
        const auto log = folders.appLogs / "ui-chat.log";
        const auto started = [&] { return bench::fileText(log).find("init is successfull") != std::string::npos; };
        if (!test_support::waitUntil(started, 60s)) {
            state.SkipWithError("the chat window did not start");
            return;
        }
        test_support::awaitTask(host.setFrame(id, {0, 0, 400, 600}));
        test_support::awaitTask(host.show(id));
        test_support::waitUntil([] { return false; }, settled);
        const auto child = chatWindowProcess();
        state.counters["rss_MiB"] = bench::statusField(child / "status", "VmRSS:") / 1024.0;
        state.counters["threads"] = bench::statusField(child / "status", "Threads:");
        test_support::awaitTask(host.closeAll());
    }
}
BENCHMARK(BM_ChatWindowResident)->ArgName("messages")->Arg(0)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace corvala

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
