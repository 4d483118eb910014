// libFuzzer target over the readers of NOTIFY bodies: every package's reader
// gets every input. The queue status is logged as its object literal, so a
// body that gives a status must give one.
#include <cstdlib>

#include "app/features/subscriptions/state/notify_bodies.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace bodies = corvala::notify_bodies;
    const auto body = fuzz::text(data, size);
    if (const auto calls = bodies::objectLiteral(body)) calls->dump();
    if (bodies::queueStatus(body) && !bodies::objectLiteral(body)) std::abort();
    bodies::dialogState(body);
    bodies::presenceBody(body);
    return 0;
}
