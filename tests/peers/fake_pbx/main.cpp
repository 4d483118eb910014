// The fake PBX: serves the PBX's REST API, the service-bus sign-in and the
// /_control endpoints of tests over HTTPS on loopback addresses, with a CA and
// server certificate made at start. On standard output it writes
//   ca-file <path of the CA certificate in PEM form>
//   listening <address>:<port>      (one line per listener, the first is the main one)
//   ready
// and then nothing more; SIGTERM, SIGINT or POST /_control/stop end it.
#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "demo_domain.h"
#include "fake_server.h"
#include "pbx_routes.h"
#include "test_certificates.h"

namespace {

namespace fs = std::filesystem;

// The settings of one run; a default here holds when its flag is absent. An unset historyEntries
// leaves the count to the demo data, which differs from an explicit 0.
struct Options {
    std::vector<std::pair<std::string, int>> listeners;
    std::string certDir;  // "" for a temporary directory removed at exit
    std::string rabbitUrl = "amqp://127.0.0.1:5672/";
    std::string applicationProxy;  // "" keeps the token claim null
    long long tokenLifetime = 3600;
    std::optional<int> historyEntries;
    peers::fake_pbx::GeneratedDirectory generated;
};

// The defaults named in this text repeat those in Options and parseOptions(), so they have to be
// changed together.
const char* const kUsage =
    "usage: fake_pbx [--listen ADDRESS:PORT]... [--cert-dir DIR] [--rabbit-url URL] [--token-lifetime SECONDS]\n"
    "                [--history-entries COUNT] [--directory-users COUNT] [--address-book-entries COUNT]\n"
    "                [--application-proxy HOST:PORT]\n"
    "  --listen          loopback address and port to serve on; port 0 picks a free one; may be repeated\n"
    "                    (default 127.0.0.1:0); the first listener is the one the domain settings link to\n"
    "  --cert-dir        where to write ca.pem (default: a temporary directory removed at exit)\n"
    "  --rabbit-url      the AMQP broker named in the domain settings (default amqp://127.0.0.1:5672/)\n"
    "  --token-lifetime  seconds until an access token expires (default 3600)\n"
    "  --history-entries how many call-history entries to generate (default: the demo data's)\n"
    "  --directory-users      how many domain users to generate beside the demo's (default 0)\n"
    "  --address-book-entries how many domain address-book entries to generate beside the demo's (default 0)\n"
    "  --application-proxy    the file relay named by the tokens' application_proxy claim (default: null)\n";

// Only loopback: the fake has well-known passwords and no protection.
bool isLoopback(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// Every flag takes exactly one value, so the loop uses up two arguments per turn. Errors leave as
// exceptions, including those std::stoi and std::stoll throw for text that is no number, and
// main() turns them into the usage text.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) throw std::invalid_argument("missing value after " + flag);
        const std::string value = argv[++i];
        if (flag == "--listen") {
            const size_t colon = value.rfind(':');
            if (colon == std::string::npos) throw std::invalid_argument("--listen needs ADDRESS:PORT");
            const std::string host = value.substr(0, colon);
            const int port = std::stoi(value.substr(colon + 1));
            if (!isLoopback(host)) throw std::invalid_argument("only loopback addresses (127.x.x.x) are served");
            if (port < 0 || port > 65535) throw std::invalid_argument("bad port in " + value);
            options.listeners.emplace_back(host, port);
        } else if (flag == "--application-proxy") {
            options.applicationProxy = value;
        } else if (flag == "--cert-dir") {
            options.certDir = value;
        } else if (flag == "--rabbit-url") {
            options.rabbitUrl = value;
        } else if (flag == "--token-lifetime") {
            options.tokenLifetime = std::stoll(value);
        } else if (flag == "--history-entries") {
            options.historyEntries = std::stoi(value);
            if (*options.historyEntries < 0) throw std::invalid_argument("--history-entries needs a count");
        } else if (flag == "--directory-users" || flag == "--address-book-entries") {
            const int count = std::stoi(value);
            if (count < 0) throw std::invalid_argument(flag + " needs a count");
            (flag == "--directory-users" ? options.generated.users : options.generated.entries) = count;
        } else {
            throw std::invalid_argument("unknown option " + flag);
        }
    }
    // main() builds its links from the first listener, so the list must not stay empty.
    if (options.listeners.empty()) options.listeners.emplace_back("127.0.0.1", 0);
    return options;
}

// mkdtemp replaces the X characters in place, so after the call the pattern holds the path of the
// new directory.
fs::path makeTemporaryDirectory() {
    std::string pattern = (fs::temp_directory_path() / "fake-pbx-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

}  // namespace

// Returns 2 for bad options, 1 when setting up or serving throws, and 0 after a requested stop.
int main(int argc, char** argv) {
    // Signals are taken by sigwait below; every thread started later inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-reply must not end the fake.
    signal(SIGPIPE, SIG_IGN);

    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "fake_pbx: " << error.what() << "\n" << kUsage;
        return 2;
    }

    // Remembers who owns the directory: only one made here is deleted at exit, one named by
    // --cert-dir stays with its ca.pem.
    const bool temporary = options.certDir.empty();
    // Declared outside the try block so that the handler can delete it; it is still empty if
    // making the temporary directory failed.
    fs::path certDir;
    try {
        certDir = temporary ? makeTemporaryDirectory() : fs::path(options.certDir);
        fs::create_directories(certDir);
        const peers::fake_pbx::TestCertificates certificates = peers::fake_pbx::TestCertificates::make();
        const fs::path caFile = certDir / "ca.pem";
        // The unnamed stream closes at the end of this statement, so the file is written out
        // before its path is announced.
        std::ofstream(caFile) << certificates.caPem();

        // The server keeps a reference to the certificates, so they are declared before it and
        // destroyed after it.
        peers::fake_pbx::FakeServer server(certificates);
        std::vector<std::string> addresses;
        for (const auto& [host, port] : options.listeners) {
            // Binding comes before the domain is built because port 0 turns into a real port only
            // here, and the links below need that port.
            addresses.push_back(host + ":" + std::to_string(server.bind(host, port)));
        }
        const std::string base = "https://" + addresses.front();
        auto data = peers::fake_pbx::DemoDomain::defaultData();
        // The claim has to be set before the data moves into the domain; likewise the generated
        // entries are added before the domain moves into the routes.
        if (!options.applicationProxy.empty()) data["claims"]["application_proxy"] = options.applicationProxy;
        peers::fake_pbx::DemoDomain domain(std::move(data),
                                   {base + "/pellix", options.rabbitUrl, base + "/s112/card"});
        domain.addGenerated(options.generated);
        auto routes = std::make_unique<peers::fake_pbx::PbxRoutes>(std::move(domain), std::chrono::system_clock::now(),
                                                          options.historyEntries);
        routes->setTokenLifetime(std::chrono::seconds(options.tokenLifetime));
        // The control endpoint's stop only signals the process. The main thread wakes from sigwait
        // and calls stop() itself, so the thread answering that request does not have to stop its
        // own server.
        server.start(std::move(routes), [] { kill(getpid(), SIGTERM); });

        std::cout << "ca-file " << caFile.string() << "\n";
        for (const std::string& address : addresses) std::cout << "listening " << address << "\n";
        // Written after start(), so a parent that waits for this line can connect at once.
        // std::endl flushes, without which the lines could stay buffered when the output is a
        // pipe.
        std::cout << "ready" << std::endl;

        int signal = 0;
        // A stop signal that came earlier, even during setup, is still pending because it is
        // blocked, and ends this wait immediately.
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "fake_pbx: " << error.what() << "\n";
        if (temporary && !certDir.empty()) fs::remove_all(certDir);
        return 1;
    }
    if (temporary) fs::remove_all(certDir);
    return 0;
}
