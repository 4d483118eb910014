#pragma once

#include <memory>

#include "app/services/sip/sip_controller.h"
#include "platform/state/declare.h"

namespace corvala::settings_pages {

// What the codecs page works on: the box "codecs" and the engine that takes
// its priorities.
struct CodecSource {
    store::RecordBox<AppCodec> codecs;
    std::shared_ptr<CodecPort> engine;
};

inline const auto codecSourceProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        const auto controller = ref.read(sipControllerProvider);
        return std::make_shared<CodecSource>(CodecSource{controller->codecBox(), controller});
    },
    {.name = "codecSourceProvider"});

}  // namespace corvala::settings_pages
