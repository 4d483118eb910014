// libFuzzer target over the status line a transfer's NOTIFY carries: a line
// it reads has a code of the SIP range and a bounded reason.
#include <cstdlib>

#include "telvox_core/engine/status_line.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace engine = telvox_core::engine;
    const auto line = engine::statusLineOf(fuzz::text(data, size));
    if (line && (line->code < 100 || line->code > 699 || line->reason.size() > engine::kMaxReasonBytes)) std::abort();
    return 0;
}
