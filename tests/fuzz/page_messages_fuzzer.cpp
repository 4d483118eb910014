// libFuzzer target over the messages a web panel's page posts to the app.
#include "app/core/models/webview_messages.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto message = fuzz::json(fuzz::text(data, size));
    if (message) fuzz::readOrRefuse([&] { corvala::WebviewMessage::fromWebview(*message); });
    return 0;
}
