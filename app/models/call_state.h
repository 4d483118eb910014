#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/models/call_type.h"
#include "telvox/src/pjproject_binds/enums.h"

namespace corvala {

// One call as the screens see it. The defaults are what a call id shows
// before anything is known of it: a disconnected state also marks a call id
// that is unknown or finished.
struct CallState {
    int callId = 0;
    CallType callType = CallType::out;
    int talkTime = 0;                      // seconds, counted while the call is confirmed
    std::optional<std::string> sessionId{};  // "session_id" parameter of the INVITE
    bool muted = false;
    bool isTransferring = false;
    bool hold = false;
    bool earlyStarted = false;  // the call has reached the early state
    telvox::PjsipInvState state = telvox::PjsipInvState::pjsipInvStateDisconnected;
    telvox::PjsipStatusCode code = telvox::PjsipStatusCode::pjsipScNull;
    bool isRecording = false;
    // Queue (ACD) data from the INVITE.
    bool isAcd = false;
    std::int64_t groupAcdId = 0;
    int afterCallTime = 0;  // seconds of after-call work
    int autoBreakTime = 0;  // seconds the call may ring before the operator goes on break
    std::optional<std::string> greeting{};

    // Sound-off and video are part of the record's published form, but no
    // operation sets them; they are constants so that no copy can carry true.
    static constexpr bool soundOff = false;
    static constexpr bool isVideo = false;

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallState&, const CallState&) = default;
};

}  // namespace corvala
