#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

// The files a process has mapped, one mapping a line (/proc/<pid>/maps).
inline std::string mapsOf(pid_t pid = ::getpid()) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace test_support
