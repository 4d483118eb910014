// libFuzzer target over the reading of the deployment file.
#include "app/features/sign_in/state/deployment.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::readOrRefuse([&] {
        corvala::auth::Deployment::fromText(fuzz::text(data, size), "deployment.json").apiHostFor(" test.example ");
    });
    return 0;
}
