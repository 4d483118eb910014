// The cost of embedded browsers, each run in a fresh process on the
// offscreen platform: from a process's first createBrowser (loading the
// browser plugin and starting the web engine) to the browser's ready and to
// its page's navigationCompleted, the same for a second browser, and the
// memory (the physical pages of the process and the engine's processes,
// each counted once) that each adds.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/process_meters.h"
#include "platform/gui_thread.h"
#include "platform/plugins/plugin_host.h"
#include "platform/plugins/texture_registry.h"
#include "tests/support/event_loop.h"
#include "tests/support/web_engine_process.h"
#include "webpane/browser_plugin_loader.h"
#include "webpane/webview.h"

// Each benchmark iteration spawns this same executable with a private flag. The child opens two
// browsers one after the other and prints seven numbers on one line, which the parent reads from a
// pipe into a Sample. The printf in probe, the extraction in runProbe and the Sample fields share
// one order, so a change to one needs the same change in the others. The first browser's ready
// time becomes the benchmark's own time; the other figures are averaged into counters after the
// loop.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// runProbe passes this as the child's first argument and main compares against it, so both sides
// must use the same constant.
constexpr const char* probeFlag = "--probe";

const std::string pageText =
    "<!DOCTYPE html><html><head><title>Account</title></head><body><h1>Orvanta Nimbo</h1>"
    "<p>Queue: 3 waiting</p><script>postToCorvala('{\"ready\":true}')</script></body></html>";

// The physical memory of a process and all its descendants, each page once.
double treeMebibytes(pid_t root) {
    // The root is added by hand so that the process's own pages count beside those of its
    // descendants.
    std::vector<pid_t> tree = bench::descendantsOf(root);
    tree.push_back(root);
    return bench::distinctResidentMebibytes(tree);
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One browser's creation, timed from its createBrowser.
struct Opened {
    // Both figures count from the same start, so navigatedMs includes readyMs: 400 and 550 mean
    // that the page took 150 ms more after the browser was ready.
    double readyMs = 0;
    double navigatedMs = 0;
};

Opened openBrowser(webpane::CefWebviewController& controller) {
    bool navigated = false;
    // Connected before initialize, so that a completion signalled while awaitTask is still running
    // is not missed.
    QObject::connect(&controller, &webpane::CefWebviewController::loadingStateChanged,
                     [&](webpane::CefPageLoadingState state) {
                         // The flag latches: once navigation has completed, a later state does not
                         // clear it.
                         navigated = navigated || state == webpane::CefPageLoadingState::navigationCompleted;
                     });
    const auto start = Clock::now();
    test_support::awaitTask(controller.initialize(true, pageText));
    Opened opened{.readyMs = msSince(start)};
    // If the page completed before initialize did, the wait has nothing left to wait for and
    // navigatedMs comes out close to readyMs.
    if (!test_support::waitUntil([&] { return navigated; })) throw std::runtime_error("the page did not load");
    opened.navigatedMs = msSince(start);
    return opened;
}

// The measured process: prints "first ready, first loaded, second ready,
// second loaded (ms), memory before, after the first, after the second (MiB)".
int probe(int argc, char** argv) {
    // Locals are destroyed in reverse order, so the controllers go before the host they were built
    // on, the host before its textures, and this object last.
    const test_support::WebEngineProcess engineProcess;
    QApplication application(argc, argv);
    platform::plugins::TextureRegistry textures;
    platform::plugins::PluginHost host(textures, platform::postToGuiThread);
    webpane::BrowserPluginLoader::registerWith(host, CORVALA_WEBPANE_LIBRARY, [](std::string_view) {});
    webpane::CefWebviewController first(host);
    webpane::CefWebviewController second(host);
    for (auto* controller : {&first, &second}) controller->setConsole([](std::string_view) {});

    // Taken once the application, the host and both controllers exist, so their memory belongs to
    // the baseline and not to the first browser.
    const double before = treeMebibytes(getpid());
    const Opened firstOpened = openBrowser(first);
    const double withFirst = treeMebibytes(getpid());
    // The first browser is still open here, so the growth from withFirst to withSecond is what a
    // further browser adds.
    const Opened secondOpened = openBrowser(second);
    const double withSecond = treeMebibytes(getpid());
    // Standard output is the pipe that runProbe parses from its start; text printed ahead of these
    // numbers would make the parse fail.
    std::printf("%f %f %f %f %f %f %f\n", firstOpened.readyMs, firstOpened.navigatedMs, secondOpened.readyMs,
                secondOpened.navigatedMs, before, withFirst, withSecond);
    // The shutdown follows the last measurement and the output, so it counts in none of the
    // figures.
    test_support::awaitTask(webpane::shutdownCEF(host));
    return 0;
}

struct Sample {
    double firstReadyMs, firstNavigatedMs, secondReadyMs, secondNavigatedMs, beforeMib, firstMib, secondMib;
};

// Runs one probe and returns its figures. It throws when the pipe or the process cannot be made,
// or when the output does not start with seven numbers.
Sample runProbe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end takes the place of standard output, and the read end,
    // which the child does not use, is closed.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // The link names the running executable itself, whatever argv[0] or the working directory
    // says.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string flag = probeFlag;
    // posix_spawn takes an array of non-const char pointers, hence the two local strings that own
    // writable text.
    char* argv[] = {self.data(), flag.data(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno; 0 means that the child was
    // started.
    const int failed = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed) throw std::runtime_error("cannot start the probe");
    std::string output;
    char buffer[512];
    // read returns 0 once every write end is closed, which is why the parent closes its own copy
    // right after the spawn; with that copy open the loop would never end.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    // The child is reaped after its output has been drained, so it cannot be stuck on a full pipe
    // while the parent waits for it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    Sample sample{};
    std::istringstream line(output);
    // One missing number fails the whole chain; a child that threw before its printf leaves the
    // output empty and ends up here.
    if (!(line >> sample.firstReadyMs >> sample.firstNavigatedMs >> sample.secondReadyMs >> sample.secondNavigatedMs >>
          sample.beforeMib >> sample.firstMib >> sample.secondMib)) {
        throw std::runtime_error("the probe printed no figures: " + output);
    }
    return sample;
}

void BM_FirstAndSecondBrowser(benchmark::State& state) {
    std::vector<Sample> samples;
    for (auto _ : state) {
        samples.push_back(runProbe());
        // The library wants seconds: a ready time of 1250 ms is passed as 1.25 and shown again in
        // milliseconds through the Unit setting below.
        state.SetIterationTime(samples.back().firstReadyMs / 1000.0);
    }
    // The argument is a pointer to a Sample member, so one lambda averages whichever field is
    // named.
    const auto mean = [&](auto field) {
        double sum = 0;
        for (const Sample& sample : samples) sum += sample.*field;
        return sum / static_cast<double>(samples.size());
    };
    state.counters["first_navigated_ms"] = mean(&Sample::firstNavigatedMs);
    state.counters["second_ready_ms"] = mean(&Sample::secondReadyMs);
    state.counters["second_navigated_ms"] = mean(&Sample::secondNavigatedMs);
    // Both means run over the same samples, so their difference is the mean growth: 100 MiB before
    // and 340 MiB after give 240.
    state.counters["first_adds_MiB"] = mean(&Sample::firstMib) - mean(&Sample::beforeMib);
    state.counters["second_adds_MiB"] = mean(&Sample::secondMib) - mean(&Sample::firstMib);
}
// The count is fixed at five, so the library does not choose one from the measured time; each
// iteration costs a whole process and engine start.
BENCHMARK(BM_FirstAndSecondBrowser)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Checked before the benchmark library sees the arguments, so the private flag never reaches
    // its parser.
    if (argc > 1 && std::string(argv[1]) == probeFlag) return probe(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
