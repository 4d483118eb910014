// Preloaded into a measured program (LD_PRELOAD): before its main, makes it
// hold CORVALA_BENCH_BALLAST_MIB of resident memory that nothing touches
// again, so that a benchmark can tell the cost of being large from the cost
// of what the program does with its data. Takes itself out of the
// environment, so that the program's own children run without it.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace {

__attribute__((constructor)) void holdBallast() {
    const char* mebibytes = std::getenv("CORVALA_BENCH_BALLAST_MIB");
    ::unsetenv("LD_PRELOAD");
    if (!mebibytes) return;
    const std::size_t bytes = static_cast<std::size_t>(std::atol(mebibytes)) << 20;
    void* ballast = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (ballast != MAP_FAILED) std::memset(ballast, 1, bytes);
}

}  // namespace
