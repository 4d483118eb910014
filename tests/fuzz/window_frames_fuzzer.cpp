// libFuzzer target over what one window reads from another: the input is a
// byte stream cut into frames (arriving in two pieces, split where the first
// byte says), each payload a message; a message that decodes must encode and
// decode to itself.
#include <algorithm>
#include <cstdlib>

#include "platform/multiwindow/wire.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace wire = platform::multiwindow;
    if (size == 0) return 0;
    const auto stream = fuzz::text(data + 1, size - 1);
    const auto split = std::min<std::size_t>(data[0], stream.size());
    wire::FrameDecoder decoder(64 * 1024);
    fuzz::readOrRefuse([&] {
        for (const auto piece : {stream.substr(0, split), stream.substr(split)}) {
            decoder.append(piece);
            while (const auto payload = decoder.next()) {
                fuzz::readOrRefuse([&] {
                    const auto message = wire::decodeMessage(*payload);
                    if (wire::decodeMessage(wire::encodeMessage(message)) != message) std::abort();
                });
            }
        }
    });
    return 0;
}
