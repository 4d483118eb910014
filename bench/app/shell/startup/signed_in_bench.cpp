// The real program signed in to the local demo (scripts/demo-peers) through
// its form, on an X server of its own as a desktop runs it, with the demo's
// directory and 50,000 and 200,000 generated users beside it. Once the
// directory is in and the program has settled and a minute more has passed,
// it is left idle for 30 s and measured:
// - rss_MiB: resident memory of the main window's process;
// - tree_MiB: the physical memory of that process and its descendants (the
//   web engine's processes) together, each page counted once however many
//   of them map it (bench::distinctResidentMebibytes);
// - cpu_pct: CPU time of the main process's threads over the idle window,
//   in percent of one core;
// - wakeups_per_s: context switches of all its threads over the window;
// - threads: its thread count at the end.
// Arguments: generated users, then 1 to sign in as an operator (whose
// account page runs unseen), 0 as the supervisor, then MiB of ballast: memory
// the program is made to hold before it starts and never touches again
// (bench/support/resident_ballast.cpp), to compare a large directory with
// a program only as large.
//
// BM_BesideThePeer runs a widely used softphone over the same SIP core
// (Debian's linphone-desktop, `linphone`) registered to the same demo as
// operator, beside the program signed in, both on one X server, and measures
// both over the same idle window: the peer's figures carry the prefix
// "peer_", and tree_vs_peer is the ratio of the two trees. Three repetitions,
// with their median and worst ("max"). It is skipped when that program is not
// installed.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/process_meters.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/app/shell/startup/corvala_process.h"
#include "tests/support/child_process.h"
#include "tests/support/loopback_network.h"
#include "tests/support/x_server.h"

namespace {

using namespace std::chrono_literals;

// Settled: a 5-second window in which the program used under 5 % of a core
// (a large directory takes a while to load), after at most 5 minutes.
constexpr auto settleStep = 5s;
constexpr double settledPercent = 5.0;
constexpr int settleSteps = 60;
// Then a minute more before measuring: the threads the load woke end over
// the next half minute (a QThreadPool ends a thread idle for 30 s), more of
// them after a larger directory (14 at 200,000 users, 7 at none), and would
// otherwise be counted as idle cost.
constexpr auto loadAftermath = 60s;
constexpr auto idleWindow = 30s;

double residentMebibytes(qint64 pid) {
    return bench::statusField("/proc/" + std::to_string(pid) + "/status", "VmRSS:") / 1024.0;
}

// User plus system CPU time of the whole process, in seconds, in clock
// ticks (10 ms): enough to see whether it has settled.
double cpuSeconds(qint64 pid) {
    const std::string text = bench::fileText("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field) fields >> skip;
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// What one thread has used so far: CPU time to the nanosecond (the
// scheduler's own count; a 30-second window of an idle program is only a
// few clock ticks) and context switches.
struct ThreadUse {
    double cpuSeconds = 0;
    double switches = 0;
};

// Each of the process's threads, by thread id.
std::map<std::string, ThreadUse> threadUse(qint64 pid) {
    std::map<std::string, ThreadUse> byThread;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        const std::filesystem::path status = task.path() / "status";
        std::istringstream schedstat(bench::fileText(task.path() / "schedstat"));
        double runNanoseconds = 0;
        schedstat >> runNanoseconds;
        byThread[task.path().filename().string()] = {
            .cpuSeconds = runNanoseconds / 1e9,
            .switches = bench::statusField(status, "voluntary_ctxt_switches:") +
                        bench::statusField(status, "nonvoluntary_ctxt_switches:")};
    }
    return byThread;
}

// The use since `before` of the threads alive now (a new thread's all
// counts; one that ended in between is missed, which is why the
// measurement waits for the load's threads to end first).
ThreadUse useSince(const std::map<std::string, ThreadUse>& before, qint64 pid) {
    ThreadUse total;
    for (const auto& [thread, use] : threadUse(pid)) {
        const auto earlier = before.find(thread);
        const ThreadUse start = earlier == before.end() ? ThreadUse{} : earlier->second;
        total.cpuSeconds += use.cpuSeconds - start.cpuSeconds;
        total.switches += use.switches - start.switches;
    }
    return total;
}

double threadCount(qint64 pid) { return bench::statusField("/proc/" + std::to_string(pid) + "/status", "Threads:"); }

// The physical memory of the process and its descendants, each page once.
double treeMebibytes(qint64 pid) {
    std::vector<pid_t> tree = bench::descendantsOf(static_cast<pid_t>(pid));
    tree.push_back(static_cast<pid_t>(pid));
    return bench::distinctResidentMebibytes(tree);
}

// The demo peers on free ports, until destroyed.
struct Demo {
    explicit Demo(const std::string& users) {
        std::set<int> ports;
        while (ports.size() < 3) ports.insert(test_support::freePort());
        auto port = ports.begin();
        pbxPort = *port++;
        sipPort = *port++;
        const int peerPort = *port;
        peers.emplace(CORVALA_SOURCE_DIR "/scripts/demo-peers",
                      std::vector<std::string>{"--folder", folder.path().string(), "--pbx-port", std::to_string(pbxPort),
                                               "--sip-port", std::to_string(sipPort), "--peer-port",
                                               std::to_string(peerPort), "--fake-pbx", FAKE_PBX_PROGRAM,
                                               "--directory-users", users},
                      (folder.path() / "demo-peers.out").string());
        ready = test_support::waitUntil(
            [&] { return peers->output().find("demo peers ready") != std::string::npos; }, 60s);
    }
    store::TempFolder folder;
    int pbxPort = 0;
    int sipPort = 0;
    std::optional<test_support::ChildProcess> peers;
    bool ready = false;
};

// A process to measure, and the prefix of its counters.
struct Measured {
    qint64 pid;
    std::string prefix;
};

// Lets the process settle: a step in which it used under `settledPercent`.
void settle(qint64 pid) {
    for (int step = 0; step < settleSteps; ++step) {
        const double used = cpuSeconds(pid);
        test_support::waitUntil([] { return false; }, settleStep);
        const double percent = 100.0 * (cpuSeconds(pid) - used) / std::chrono::duration<double>(settleStep).count();
        if (percent < settledPercent) return;
    }
}

// Lets the processes settle, then measures them idle over one `idleWindow`.
void measureIdle(benchmark::State& state, const std::vector<Measured>& processes) {
    for (const Measured& process : processes) settle(process.pid);
    test_support::waitUntil([] { return false; }, loadAftermath);
    std::vector<std::map<std::string, ThreadUse>> before;
    for (const Measured& process : processes) before.push_back(threadUse(process.pid));
    const auto start = std::chrono::steady_clock::now();
    test_support::waitUntil([] { return false; }, idleWindow);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    for (size_t i = 0; i < processes.size(); ++i) {
        const auto& [pid, prefix] = processes[i];
        const ThreadUse used = useSince(before[i], pid);
        state.counters[prefix + "cpu_pct"] = 100.0 * used.cpuSeconds / seconds;
        state.counters[prefix + "wakeups_per_s"] = used.switches / seconds;
        state.counters[prefix + "rss_MiB"] = residentMebibytes(pid);
        state.counters[prefix + "tree_MiB"] = treeMebibytes(pid);
        state.counters[prefix + "threads"] = threadCount(pid);
    }
}

// The program signed in to the demo through its form, until destroyed.
struct SignedInProgram {
    SignedInProgram(const Demo& demo, const test_support::XServer& x, const std::string& user,
                    int64_t ballastMebibytes = 0) {
        const QString input = QStringLiteral(
                                  "type loginDomain demo.pbx.test\n"
                                  "type loginUsername %1\n"
                                  "type loginPassword demo\n"
                                  "type loginProxy 127.0.0.1:%2\n"
                                  "click loginButton\n"
                                  "press dialNumber Escape\n")
                                  .arg(QString::fromStdString(user))
                                  .arg(demo.sipPort);
        std::map<QString, QString> variables{
            {"CORVALA_EXTRA_CA_CERTS", QString::fromStdString((demo.folder.path() / "ca.pem").string())},
            {"CORVALA_DEPLOYMENT_FILE", QString::fromStdString((demo.folder.path() / "deployment.json").string())},
            {"CORVALA_TEST_INPUT", input},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DISPLAY", x.display()}};
        if (::geteuid() == 0) variables.emplace("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (ballastMebibytes > 0) {
            variables.emplace("LD_PRELOAD", RESIDENT_BALLAST);
            variables.emplace("CORVALA_BENCH_BALLAST_MIB", QString::number(ballastMebibytes));
        }
        program.emplace(home.path(), QStringList{}, variables, CORVALA_PROGRAM_WITH_TEST_HOOKS);
        const auto log = home.path() / "corvala" / "logs" / "ui-main.log";
        // The home screen's dial field takes a key once the program is signed in.
        signedIn = test_support::waitUntil(
            [&] { return bench::fileText(log).find("test input done: press dialNumber") != std::string::npos; }, 180s);
    }
    store::TempFolder home;
    std::optional<test_support::CorvalaProcess> program;
    bool signedIn = false;
};

void BM_SignedInIdle(benchmark::State& state) {
    const std::string users = std::to_string(state.range(0));
    const std::string user = state.range(1) ? "operator" : "supervisor";
    for (auto _ : state) {
        Demo demo(users);
        if (!demo.ready) {
            state.SkipWithError(("the demo did not start: " + demo.peers->output()).c_str());
            return;
        }
        test_support::XServer x;
        SignedInProgram signedIn(demo, x, user, state.range(2));
        if (!signedIn.signedIn) {
            state.SkipWithError(("the program did not sign in: " + signedIn.program->output()).c_str());
            return;
        }
        // The directory loads and the program settles; the wait keeps reading
        // what the program prints, so that it never blocks on a full pipe.
        measureIdle(state, {{signedIn.program->pid(), ""}});
    }
}
BENCHMARK(BM_SignedInIdle)
    ->ArgNames({"users", "operator", "ballast_MiB"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({50000, 0, 0})
    ->Args({200000, 0, 0})
    ->Args({0, 0, 440})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The peer's configuration: registered to the demo as operator, no video.
std::string peerConfig(int sipPort) {
    return "[sip]\nsip_port=-1\nsip_tcp_port=-1\ndefault_proxy=0\n"
           "[video]\ncapture=0\ndisplay=0\nautomatically_initiate=0\nautomatically_accept=0\n"
           "[proxy_0]\nreg_proxy=<sip:127.0.0.1:" +
           std::to_string(sipPort) +
           ";transport=udp>\n"
           "reg_identity=\"operator\" <sip:operator@demo.pbx.test>\nreg_expires=3600\nreg_sendregister=1\npublish=0\n"
           "[auth_info_0]\nusername=operator\npasswd=demo\nrealm=demo.pbx.test\ndomain=demo.pbx.test\n"
           "[app]\nfirst_launch=0\n";
}

// The peer registered to the demo, on its own session bus, until destroyed.
struct RegisteredPeer {
    RegisteredPeer(const Demo& demo, const test_support::XServer& x) {
        std::filesystem::create_directories(home.path() / ".config" / "linphone");
        std::filesystem::create_directories(home.path() / "runtime");
        ::chmod((home.path() / "runtime").c_str(), 0700);
        std::ofstream(home.path() / ".config" / "linphone" / "linphonerc") << peerConfig(demo.sipPort);
        // It logs its registration with --verbose.
        process.emplace("/usr/bin/env",
                        std::vector<std::string>{"HOME=" + home.path().string(),
                                                 "XDG_RUNTIME_DIR=" + (home.path() / "runtime").string(),
                                                 "DISPLAY=" + x.display().toStdString(), "dbus-run-session", "--",
                                                 "linphone", "--verbose"},
                        (home.path() / "linphone.out").string());
        registered = test_support::waitUntil(
            [&] { return process->output().find("to [LinphoneRegistrationOk]") != std::string::npos; }, 120s);
        for (const pid_t child : bench::descendantsOf(process->pid())) {
            if (bench::fileText("/proc/" + std::to_string(child) + "/comm") == "linphone\n") pid = child;
        }
    }
    store::TempFolder home;
    std::optional<test_support::ChildProcess> process;
    bool registered = false;
    qint64 pid = 0;
};

void BM_BesideThePeer(benchmark::State& state) {
    if (std::system("command -v linphone >/dev/null") != 0) {
        state.SkipWithError("linphone is not installed (apt install linphone-desktop)");
        return;
    }
    const std::string user = state.range(0) ? "operator" : "supervisor";
    for (auto _ : state) {
        Demo demo("0");
        if (!demo.ready) {
            state.SkipWithError(("the demo did not start: " + demo.peers->output()).c_str());
            return;
        }
        test_support::XServer x;
        RegisteredPeer peer(demo, x);
        if (!peer.registered || peer.pid == 0) {
            state.SkipWithError(("the peer did not register: " + peer.process->output()).c_str());
            return;
        }
        SignedInProgram signedIn(demo, x, user);
        if (!signedIn.signedIn) {
            state.SkipWithError(("the program did not sign in: " + signedIn.program->output()).c_str());
            return;
        }
        measureIdle(state, {{signedIn.program->pid(), ""}, {peer.pid, "peer_"}});
        state.counters["tree_vs_peer"] = state.counters["tree_MiB"].value / state.counters["peer_tree_MiB"].value;
    }
}
BENCHMARK(BM_BesideThePeer)
    ->ArgName("operator")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", [](const std::vector<double>& values) {
        return *std::max_element(values.begin(), values.end());
    });

}  // namespace

int main(int argc, char** argv) {
    test_support::enterLoopbackNetwork();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
