#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/models/call_media.h"

namespace corvala {

// The media of one call: its first audio and its first video stream.
struct CallMediaState {
    std::optional<CallMedia> audio{};
    std::optional<CallMedia> video{};
    int callId = 0;

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallMediaState&, const CallMediaState&) = default;
};

}  // namespace corvala
