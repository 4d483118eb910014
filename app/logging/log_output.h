#pragma once

#include <string>
#include <vector>

namespace logging {

// Where the printed lines of one event go. Called on whatever thread logs.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    // Throws when the lines cannot be written.
    virtual void output(const std::vector<std::string>& lines) = 0;
};

}  // namespace logging
