/*
 * Passes problem texts to a replaceable reporter, or to standard error while none is set.
 */
#include "telvox_core/runtime/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace telvox_core {
namespace {

std::mutex reporterMutex;

ProblemReporter& reporter() {
    static ProblemReporter current;
    return current;
}

}  // namespace

void setProblemReporter(ProblemReporter newReporter) {
    const std::lock_guard lock(reporterMutex);
    reporter() = std::move(newReporter);
}

void reportProblem(std::string_view problem) {
    ProblemReporter current;
    {
        const std::lock_guard lock(reporterMutex);
        // Copied so that it runs without the lock; a reporter may then call setProblemReporter()
        // itself.
        current = reporter();
    }
    if (current) {
        current(problem);
        return;
    }
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "telvox_core: %.*s\n", static_cast<int>(problem.size()), problem.data());
}

}  // namespace telvox_core
