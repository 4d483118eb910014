/*
 * Plain value types that carry one call's identity, SIP state, timing and media out to users, and
 * the options of a request in. CallInfo is the full picture and nests the others. Each type owns
 * its strings and vectors and compares member by member, so a copy can outlive the call it
 * describes.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/engine/pj_enums.h"

// Snapshots of one call, copied out of the stack at the moment of an event.
namespace telvox::engine {

// Whole seconds plus the milliseconds left over: 1500 ms is {1, 500}.
struct TimeVal {
    int64_t sec = 0;
    int64_t msec = 0;
    friend bool operator==(const TimeVal&, const TimeVal&) = default;
};

struct CallSetting {
    uint32_t flag = 0;
    uint32_t reqKeyframeMethod = 0;
    uint32_t audioCount = 1;
    uint32_t videoCount = 0;
    std::vector<int32_t> mediaDir;
    friend bool operator==(const CallSetting&, const CallSetting&) = default;
};

struct CallOpParam {
    CallSetting opt;
    // Zero leaves the choice to the operation: answering takes it as 200, hanging up an unanswered
    // incoming call as 603.
    uint32_t statusCode = 0;
    std::string reason;
    uint32_t options = 0;
    friend bool operator==(const CallOpParam&, const CallOpParam&) = default;
};

struct CallMediaInfo {
    uint32_t index = 0;
    MediaType type = MediaType::Audio;
    MediaDir dir = MediaDir::None;
    CallMediaStatus status = CallMediaStatus::None;
    int32_t audioConfSlot = -1;
    int32_t videoIncomingWindowId = -1;
    int32_t videoCapDev = -1;
    friend bool operator==(const CallMediaInfo&, const CallMediaInfo&) = default;
};

struct CallInfo {
    int32_t id = -1;
    Role role = Role::Uac;
    int32_t accId = -1;
    InvState state = InvState::Null;
    std::string localUri;
    std::string localContact;
    std::string remoteUri;
    std::string remoteContact;
    std::string callIdString;
    CallSetting setting;
    std::string stateText;
    uint32_t lastStatusCode = 0;
    std::string lastReason;
    TimeVal connectDuration;
    std::vector<CallMediaInfo> media;
    std::vector<CallMediaInfo> provMedia;
    TimeVal totalDuration;
    bool remOfferer = false;
    uint32_t remAudioCount = 0;
    uint32_t remVideoCount = 0;
    friend bool operator==(const CallInfo&, const CallInfo&) = default;
};

}  // namespace telvox::engine
