// libFuzzer target over what the app reads from the message bus. The first
// input byte picks how the rest is used:
//   even: a message of the operator's command queue, read as the dispatcher
//         reads it, its payload as a call command;
//   odd:  the service-bus token whose kid heads the events the app sends.
#include "app/services/bus/bus_messages.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

void command(std::string_view body) {
    const auto command = corvala::BusCommand::read(body);
    if (!command) return;
    command->payload.dump();
    corvala::CardCallCommand::fromJson(command->payload, "LocalMakeCallPayload");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto input = fuzz::text(data + 1, size - 1);
    fuzz::readOrRefuse([&] {
        if (data[0] % 2 == 0) {
            command(input);
        } else {
            corvala::qvtEnvelope(std::string(input), {{"event", "StateOperator"}});
        }
    });
    return 0;
}
