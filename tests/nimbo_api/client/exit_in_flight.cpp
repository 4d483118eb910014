// A program that ends while a REST request is still awaited, as the app does
// when it is closed during one: the request's coroutine is never resumed. The
// REST client's network thread (and Qt's HTTP thread under it) must have
// ended before the program's static destruction; one found running then is
// reported and fails the program.
#include <dirent.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "nimbo_api/client/api.h"
#include "tests/support/sanitizer_build.h"

#if defined(CORVALA_ADDRESS_SANITIZER)
// The coroutine left suspended is not destroyed (nothing resumes it after the
// event loop), so the leak check would report it.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

// The name of a network thread of the process; "" when there is none.
std::string networkThread() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return {};
    std::string found;
    while (const dirent* task = readdir(tasks)) {
        std::string name;
        std::getline(std::ifstream(std::string("/proc/self/task/") + task->d_name + "/comm"), name);
        if (name == "network" || name.starts_with("QNetworkAccess")) found = name;
    }
    closedir(tasks);
    return found;
}

// Registered first, so it runs after the static objects made later are gone.
// A thread that Qt counts as finished still runs its thread-local clean-up
// for a moment (Qt's threads are detached, nobody joins them): that moment
// is waited for, a thread still at work is not.
void failOnNetworkThreads() {
    std::string running = networkThread();
    for (int check = 0; !running.empty() && check < 2000; ++check) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running = networkThread();
    }
    if (running.empty()) return;
    std::fprintf(stderr, "thread \"%s\" still running in static destruction\n", running.c_str());
    std::fflush(stderr);
    _exit(3);
}

class Environment final : public nimbo::ApiEnvironment {
public:
    explicit Environment(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}
    std::string nimboApiBaseUrl() override { return baseUrl_; }
    void setEndpoint(const std::string&) override {}
    std::optional<std::string> nimboApiToken() override { return "token"; }
    std::optional<std::string> pellixToken() override { return std::nullopt; }
    std::string pellixUrl() override { return ""; }
    std::string domainName() override { return "example.test"; }
    std::optional<std::int64_t> domainUsers() override { return std::nullopt; }
    std::string fingerprint() override { return ""; }
    std::optional<std::string> refreshToken() override { return std::nullopt; }
    void storeRenewedTokens(const std::string&, const std::string&) override {}

private:
    std::string baseUrl_;
};

}  // namespace

int main(int argc, char** argv) {
    std::atexit(failOnNetworkThreads);
    QCoreApplication application(argc, argv);
    // Takes the request and never answers; the program ends once the whole
    // request has arrived.
    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost)) return 2;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        QTcpSocket* request = silent.nextPendingConnection();
        QObject::connect(request, &QTcpSocket::readyRead, [request] {
            if (request->peek(1 << 16).contains("\r\n\r\n")) QCoreApplication::exit(0);
        });
    });
    const auto api = nimbo::Api::create(
        std::make_unique<Environment>("http://127.0.0.1:" + std::to_string(silent.serverPort()) + "/webapi"), 15);
    auto awaited = api->checkAuth();
    return application.exec();
}
