// libFuzzer target over the reading of an incoming INVITE's headers and the
// invite panel address made from its X-RefUrl.
#include <memory>

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/invite_headers.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

class Nothing final : public logging::LogFilter {
public:
    bool shouldLog(const logging::LogEvent&) const override { return false; }
};

class Nowhere final : public logging::LogOutput {
public:
    void output(const std::vector<std::string>&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader warns about numbers it cannot read; the warnings go nowhere.
    static const logging::AppLogInstallation log(std::make_unique<logging::Logger>(
        std::make_shared<Nothing>(), logging::LinePrinter(false), std::make_unique<Nowhere>()));
    const auto headers = corvala::readInviteHeaders(fuzz::text(data, size));
    if (headers.refUrl) corvala::invitePanelAddress(*headers.refUrl, "101", "+7 495&x=1");
    return 0;
}
