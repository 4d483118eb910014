#pragma once

#include <functional>
#include <string_view>

namespace telvox_core {

// Where the core reports what it cannot hand to anyone: a host that broke the
// handle contract, a callback the host failed. Standard error until the
// engine's logger (or a test) takes it over.
using ProblemReporter = std::function<void(std::string_view problem)>;
void setProblemReporter(ProblemReporter reporter);
void reportProblem(std::string_view problem);

}  // namespace telvox_core
