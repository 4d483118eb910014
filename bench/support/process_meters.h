#pragma once

// What a benchmark reads of its own process and the processes it started:
// memory, CPU time, descendants.

#include <fcntl.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench {

// The resident memory of this process, in MiB.
inline double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The time the calling thread has waited for a core while ready to run, in
// milliseconds (the scheduler's run delay).
inline double threadRunQueueMs() {
    std::ifstream schedstat("/proc/thread-self/schedstat");
    double running = 0;
    double waiting = 0;
    schedstat >> running >> waiting;
    return waiting / 1e6;
}

// A file's whole text; empty when it cannot be read.
inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A number of a /proc status file ("VmRSS:" in KiB, "Threads:"...); 0 when
// the file or the field is missing.
inline double statusField(const std::filesystem::path& statusFile, const std::string& field) {
    std::ifstream in(statusFile);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size()));
    }
    return 0;
}

// The physical memory a group of processes holds, in MiB, each page counted
// once however many of them map it: the distinct page frames behind their
// present pages, read from /proc/PID/pagemap. Summed resident sizes count a
// page shared by two of them (a library, what a forked process shares with
// its parent) twice; summed proportional sizes count it in part when a
// process outside the group maps it too. Frame numbers are shown only to a
// privileged reader: elsewhere this throws. Inaccessible reserved ranges are
// skipped unread (the web engine's processes reserve terabytes).
inline double distinctResidentMebibytes(const std::vector<pid_t>& processes) {
    constexpr uint64_t present = uint64_t{1} << 63;
    constexpr uint64_t frameMask = (uint64_t{1} << 55) - 1;
    const auto pageSize = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    std::unordered_set<uint64_t> frames;
    std::vector<uint64_t> entries;
    for (const pid_t pid : processes) {
        const std::string folder = "/proc/" + std::to_string(pid);
        std::ifstream maps(folder + "/maps");
        const int pagemap = ::open((folder + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
        if (pagemap < 0) continue;
        for (std::string line; std::getline(maps, line);) {
            std::istringstream fields(line);
            uint64_t start = 0;
            uint64_t end = 0;
            char dash = 0;
            std::string permissions;
            fields >> std::hex >> start >> dash >> end >> permissions;
            if (permissions.rfind("---", 0) == 0) continue;
            entries.resize((end - start) / pageSize);
            const auto bytes = static_cast<ssize_t>(entries.size() * sizeof(uint64_t));
            if (::pread(pagemap, entries.data(), static_cast<size_t>(bytes),
                        static_cast<off_t>(start / pageSize * sizeof(uint64_t))) != bytes) {
                continue;
            }
            for (const uint64_t entry : entries) {
                if (!(entry & present)) continue;
                if ((entry & frameMask) == 0) {
                    ::close(pagemap);
                    throw std::runtime_error("page frame numbers need a privileged reader");
                }
                frames.insert(entry & frameMask);
            }
        }
        ::close(pagemap);
    }
    return static_cast<double>(frames.size() * pageSize) / (1024.0 * 1024.0);
}

// The processes below `root` (children, their children...), as /proc lists
// them now; `root` itself not included.
inline std::vector<pid_t> descendantsOf(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state;
        pid_t parent = 0;
        fields >> state >> parent;
        children[parent].push_back(std::stoi(name));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> pending = children[root];
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        found.push_back(pid);
        for (const pid_t child : children[pid]) pending.push_back(child);
    }
    return found;
}

}  // namespace bench
