// The program as a user starts it, on the offscreen platform in an empty
// data folder each time: the time from the process's start to its first
// shown window and to its first painted frame, and the resident memory of the
// idle main window.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvala-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The program with its standard output on a pipe.
class Program {
public:
    explicit Program(const std::filesystem::path& dataHome) {
        int fds[2];
        if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
        std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen", "XDG_DATA_HOME=" + dataHome.string(),
                                                "CORVALA_REPORT_FIRST_FRAME=1"};
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry(*variable);
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0) {
                environment.push_back(entry);
            }
        }
        std::vector<char*> envp;
        for (auto& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = CORVALA_PROGRAM;
        char* argv[] = {program.data(), nullptr};

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int failed = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        output_ = fds[0];
        if (failed) throw std::runtime_error("cannot start " + program);
    }
    ~Program() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(output_);
    }

    // Reads standard output until a line holds the text.
    void waitFor(const std::string& text) {
        while (seen_.find(text) == std::string::npos) {
            char buffer[4096];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) throw std::runtime_error("the program ended before printing \"" + text + "\"");
            seen_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    double residentMebibytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        }
        throw std::runtime_error("no VmRSS");
    }

private:
    pid_t pid_ = 0;
    int output_ = -1;
    std::string seen_;
};

void BM_StartToFirstShownWindow(benchmark::State& state) {
    double rss = 0;
    for (auto _ : state) {
        TempFolder home;
        const auto started = std::chrono::steady_clock::now();
        Program program(home.path());
        program.waitFor("initialized window manager");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

        program.waitFor("lang set to ");
        std::this_thread::sleep_for(std::chrono::seconds(1));  // idle after the start
        rss += program.residentMebibytes();
    }
    state.counters["idle_rss_MiB"] = benchmark::Counter(rss / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StartToFirstShownWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Until the main window's first frame, with the theme, the fonts and the
// sign-in page of the router painted.
void BM_StartToFirstPaintedFrame(benchmark::State& state) {
    for (auto _ : state) {
        TempFolder home;
        const auto started = std::chrono::steady_clock::now();
        Program program(home.path());
        program.waitFor("first frame painted");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}
BENCHMARK(BM_StartToFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
