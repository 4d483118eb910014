#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/logging/app_log.h"
#include "app/core/logging/window_log.h"

namespace test_support {

// Makes appLog record every line as "[E] message" while it lives.
class RecordedLog {
public:
    RecordedLog()
        : installation_(std::make_unique<logging::Logger>(
              std::make_shared<logging::CorvalaLogFilter>(logging::CorvalaLogFilter::Scope::childWindow),
              logging::LinePrinter(false), std::make_unique<Output>(lines))) {}

    std::vector<std::string> lines;

private:
    class Output final : public logging::LogOutput {
    public:
        explicit Output(std::vector<std::string>& lines) : lines_(lines) {}
        void output(const std::vector<std::string>& lines) override {
            for (const auto& line : lines) {
                // Label and message; the time between them changes from run to run.
                lines_.push_back(line.substr(0, line.find(' ')) + line.substr(line.find(' ', line.find("TIME: ") + 6)));
            }
        }

    private:
        std::vector<std::string>& lines_;
    };

    logging::AppLogInstallation installation_;
};

}  // namespace test_support
