// libFuzzer target over the messages a web panel's page posts to the app,
// read from JSON as the browser controller hands them over (within the page
// bridge's bound): the account page's campaign messages and missed calls, and
// the operator card's events.
#include "app/core/models/webview_messages.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto message = fuzz::json(fuzz::text(data, size), 64 * 1024);
    if (!message) return 0;
    fuzz::readOrRefuse([&] { corvala::WebviewMessage::fromWebview(*message); });
    fuzz::readOrRefuse([&] {
        if (corvala::MissedCallBack::isOne(*message)) corvala::MissedCallBack::fromPage(*message);
    });
    fuzz::readOrRefuse([&] { corvala::cardInternalEvent(*message); });
    return 0;
}
