#pragma once

// The codec list's stand-in for the SIP engine; the engine and window of
// Settings are in support/fake_settings_ports.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/storage/stored_records.h"
#include "tests/support/fake_settings_ports.h"

namespace corvala {

class FakeCodecs : public CodecPort {
public:
    explicit FakeCodecs(std::vector<EngineCodec> codecs) : codecs_(std::move(codecs)) {}

    std::vector<EngineCodec> codecEnum() override { return codecs_; }
    void codecSetPriority(std::string_view codecId, std::int64_t priority) override {
        calls.push_back(std::string(codecId) + " " + std::to_string(priority));
    }

    std::vector<std::string> calls;

private:
    std::vector<EngineCodec> codecs_;
};

}  // namespace corvala
