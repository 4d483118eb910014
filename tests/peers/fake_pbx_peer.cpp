/*
 * Starts the fake PBX as a child process and steers it over HTTPS. The constructor reads the
 * child's standard output, where it learns the CA file and the listening addresses, until the line
 * "ready"; stop() ends and reaps the child. Scripting and log methods are thin wrappers over
 * control(), which sends one request to the fake's control endpoints with that CA file and the
 * first address. The state lives in the fake, so these methods hold nothing themselves and need a
 * running child.
 */
#include "tests/peers/fake_pbx_peer.h"

#include <httplib.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace peers {

using nlohmann::ordered_json;

namespace {

// Limit for each wait for output, not for the whole start.
constexpr int kStartMillis = 20000;
// A large directory is made before the fake says it is ready.
constexpr int kStartMillisPerThousandUsers = 250;
constexpr int kStopMillis = 10000;
// Longer than any wait a test asks the fake for.
constexpr std::chrono::seconds kControlReadTimeout{60};

std::string program() {
    const char* override = std::getenv("CORVALA_FAKE_PBX");
    return override != nullptr ? override : CORVALA_FAKE_PBX_PROGRAM;
}

// Waits for the child's exit without polling a clock: a pidfd becomes
// readable when the process ends.
bool waitForExit(pid_t pid, int millis, int& status) {
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd watch{pidfd, POLLIN, 0};
        poll(&watch, 1, millis);
        close(pidfd);
    }
    // After a pidfd poll the child has ended or the time is up, so WNOHANG either reaps it or
    // returns 0, which makes the result false. Without a pidfd waitpid itself blocks until the
    // exit.
    return waitpid(pid, &status, pidfd >= 0 ? WNOHANG : 0) == pid;
}

int exitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // As shells do: a child killed by SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

}  // namespace

FakePbx::FakePbx() : FakePbx(Options{}) {}

FakePbx::FakePbx(const Options& options) {
    std::vector<std::string> arguments{program(), "--listen", "127.0.0.1:0", "--token-lifetime",
                                       std::to_string(options.tokenLifetime.count())};
    // An optional, so that 0 can be asked for; the counts below leave their flag out at 0.
    if (options.historyEntries) {
        arguments.push_back("--history-entries");
        arguments.push_back(std::to_string(*options.historyEntries));
    }
    for (const auto& [flag, count] : {std::pair{"--directory-users", options.directoryUsers},
                                      std::pair{"--address-book-entries", options.addressBookEntries}}) {
        if (count == 0) continue;
        arguments.push_back(flag);
        arguments.push_back(std::to_string(count));
    }
    if (options.applicationProxy) {
        arguments.push_back("--application-proxy");
        arguments.push_back(*options.applicationProxy);
    }
    if (options.secondListener) {
        arguments.push_back("--listen");
        arguments.push_back(options.secondListener->first + ":" + std::to_string(options.secondListener->second));
    }
    // execv wants pointers into these strings, so arguments must not change from here on. The
    // array is built before the fork because the child must not allocate.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // The flag keeps both ends from leaking into the new program; the copy that dup2 makes on
    // standard output does not have it and survives the exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("fake PBX: no pipe");
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fake PBX: cannot fork");
    if (pid == 0) {
        // Only async-signal-safe calls until exec. The fake goes when the test goes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the test ended before prctl took effect, no signal would come, but the parent's id
        // has changed by then.
        if (getppid() != parent) _exit(127);
        dup2(pipeEnds[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    pid_ = pid;
    // With this copy open, read would never report the end of the pipe when the child dies.
    close(pipeEnds[1]);

    std::string output;
    bool ready = false;
    // Whole thousands count: 2500 users give 20000 + 2 * 250 = 20500 ms.
    const int startMillis = kStartMillis + options.directoryUsers / 1000 * kStartMillisPerThousandUsers;
    while (!ready) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (poll(&readable, 1, startMillis) <= 0) break;
        char chunk[512];
        const ssize_t size = read(pipeEnds[0], chunk, sizeof chunk);
        if (size <= 0) break;
        output.append(chunk, static_cast<size_t>(size));
        // A read may end in mid-line; the rest stays in output until its newline comes.
        for (size_t end; (end = output.find('\n')) != std::string::npos; output.erase(0, end + 1)) {
            const std::string line = output.substr(0, end);
            if (line.starts_with("ca-file ")) caFile_ = line.substr(8);
            if (line.starts_with("listening ")) endpoints_.push_back(line.substr(10));
            if (line == "ready") ready = true;
        }
    }
    close(pipeEnds[0]);
    if (!ready || endpoints_.empty()) {
        // The destructor does not run when a constructor throws, so the child is reaped here. A
        // failed exec shows as status 127.
        const int status = stop();
        throw std::runtime_error("fake PBX did not start (exit status " + std::to_string(status) + ")");
    }
}

FakePbx::~FakePbx() {
    stop();
}

// Can be called again: once the child is reaped, pid_ is -1 and the result is 0. A child that
// ignores SIGTERM for ten seconds is killed and gives 137.
int FakePbx::stop() {
    if (pid_ < 0) return 0;
    int status = 0;
    kill(pid_, SIGTERM);
    if (!waitForExit(pid_, kStopMillis, status)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return exitCode(status);
}

ordered_json FakePbx::control(const std::string& method, const std::string& what, const ordered_json& body) const {
    return controlFakePbx(endpoint(), caFile_, method, what, body);
}

ordered_json controlFakePbx(const std::string& address, const std::string& caFile, const std::string& method,
                            const std::string& what, const ordered_json& body) {
    const size_t colon = address.rfind(':');
    httplib::SSLClient client(address.substr(0, colon), std::stoi(address.substr(colon + 1)));
    client.set_ca_cert_path(caFile.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(kControlReadTimeout);
    const std::string path = "/_control/" + what;
    // null, the default body, is sent as no text at all; otherwise it would be the four letters
    // null.
    const std::string text = body.is_null() ? std::string() : body.dump();
    httplib::Result result = method == "GET"      ? client.Get(path)
                             : method == "DELETE" ? client.Delete(path)
                             : method == "PUT"    ? client.Put(path, text, "application/json")
                                                  : client.Post(path, text, "application/json");
    if (!result) throw std::runtime_error("fake PBX control " + what + ": " + httplib::to_string(result.error()));
    if (result->status != 200) {
        throw std::runtime_error("fake PBX control " + what + ": " + std::to_string(result->status) + " " +
                                 result->body);
    }
    return ordered_json::parse(result->body);
}

void FakePbx::addRule(const peers::fake_pbx::ScriptRule& rule) {
    control("POST", "rules", rule.toJson());
}

void FakePbx::clearRules() {
    control("DELETE", "rules");
}

void FakePbx::releaseStalled() {
    control("POST", "release");
}

std::vector<peers::fake_pbx::Request> FakePbx::requests() const {
    std::vector<peers::fake_pbx::Request> requests;
    for (const ordered_json& entry : control("GET", "log"))
        requests.push_back(peers::fake_pbx::Request::fromJson(entry));
    return requests;
}

bool FakePbx::waitForRequests(const std::string& path, std::size_t count, std::chrono::milliseconds timeout) const {
    // Encoded so that an & in the path cannot start another parameter.
    const std::string query = httplib::detail::encode_query_param(path);
    return control("GET", "log/wait?path=" + query + "&count=" + std::to_string(count) +
                              "&timeoutMs=" + std::to_string(timeout.count()))
        .at("seen")
        .get<bool>();
}

void FakePbx::clearRequests() {
    control("DELETE", "log");
}

void FakePbx::setTokenLifetime(std::chrono::seconds lifetime) {
    control("PUT", "config", {{"accessTokenLifetime", lifetime.count()}});
}

void FakePbx::setCaptchaRequired(bool required) {
    control("PUT", "config", {{"captchaRequired", required}});
}

std::string FakePbx::captchaAnswer() const {
    return control("GET", "captcha").at("answer").get<std::string>();
}

void FakePbx::expireTokens() {
    control("POST", "expire-tokens");
}

ordered_json FakePbx::addHistoryEntry(HistoryKind kind, std::optional<std::chrono::system_clock::time_point> at) {
    // The fake gets the kind's position in the enum, such as 2 for missed, so the order of the
    // enumerators is part of the protocol.
    ordered_json request{{"kind", static_cast<int>(kind)}};
    if (at) request["at"] = std::chrono::duration_cast<std::chrono::seconds>(at->time_since_epoch()).count();
    return control("POST", "history", request);
}

ordered_json FakePbx::recordCall(const std::string& from, const std::string& to, bool answered, int seconds,
                                 bool ongoing) {
    return control("POST", "calls",
                   {{"from", from}, {"to", to}, {"answered", answered}, {"seconds", seconds}, {"ongoing", ongoing}});
}

void FakePbx::dropAddedHistory() {
    control("DELETE", "history");
}

void FakePbx::setHistoryUtcOffset(std::chrono::minutes offset) {
    control("PUT", "config", {{"historyUtcOffsetMinutes", offset.count()}});
}

}  // namespace peers
