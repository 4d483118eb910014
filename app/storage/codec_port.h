#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvala {

// One codec as the SIP engine lists it.
struct EngineCodec {
    std::string codecId;
    std::string desc;

    friend bool operator==(const EngineCodec&, const EngineCodec&) = default;
};

// What the codec list needs of the SIP engine; the SIP controller implements
// it over the engine's endpoint.
class CodecPort {
public:
    virtual ~CodecPort() = default;

    // The engine's codecs in its own order.
    virtual std::vector<EngineCodec> codecEnum() = 0;
    // 0 switches the codec off. Stored priorities go through unchanged, so -1
    // (a codec the defaults do not know) arrives as -1; the engine's unsigned
    // parameter turns it into a value above 255, which the core reads as
    // "enabled, lowest priority".
    virtual void codecSetPriority(std::string_view codecId, std::int64_t priority) = 0;
};

}  // namespace corvala
