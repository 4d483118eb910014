#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "telvox_core/engine/records.h"

struct _LinphoneCall;

namespace telvox_core::engine {

// What the core knows of one call beyond liblinphone's own state: the pjsua
// state and status it reported, and its own clock readings (liblinphone keeps
// durations in whole seconds only).
struct CallEntry {
    using Clock = std::chrono::steady_clock;

    int32_t id = -1;
    int32_t accountId = -1;
    _LinphoneCall* call = nullptr;  // one reference held; null before newCall
    Role role = Role::Uac;
    InvState state = InvState::Null;
    uint32_t lastStatusCode = 0;
    std::string lastReason;
    CallMediaStatus mediaStatus = CallMediaStatus::None;
    MediaDir mediaDir = MediaDir::None;
    Clock::time_point created = Clock::now();
    std::optional<Clock::time_point> confirmed;
    std::optional<Clock::time_point> ended;
    std::string callId;  // the SIP Call-ID, once known
    std::string invite;  // the received INVITE of an incoming call
    // A status and reason decided here for the end of the call (a local
    // decline, a cancel), reported instead of what liblinphone says.
    std::optional<std::pair<uint32_t, std::string>> localEnd;
    int recordings = 0;
    // The file the recording running now is to get once it stops.
    std::optional<std::filesystem::path> recordingTo;
    // Digits dialled while liblinphone was still sending earlier ones, and
    // the engine-loop timer that tries them again.
    std::string unsentDtmf;
    uint64_t dtmfRetry = 0;
};

}  // namespace telvox_core::engine
