#pragma once

// Records of a call as the core hands them out. Enumerations are kept as the
// raw numbers of the wrapped SIP stack and flags as raw bytes: the core passes
// on what it has and the host validates.

#include <cstdint>
#include <string>
#include <vector>

namespace telvox_core {

struct CallSetting {
    static constexpr const char* kName = "CallSetting";
    uint32_t flag = 0;
    uint32_t reqKeyframeMethod = 0;
    uint32_t audioCount = 0;
    uint32_t videoCount = 0;
    std::vector<int32_t> mediaDir;

    friend bool operator==(const CallSetting&, const CallSetting&) = default;
};

struct CallOpParam {
    static constexpr const char* kName = "CallOpParam";
    CallSetting opt;
    uint32_t statusCode = 0;
    std::string reason;
    uint32_t options = 0;

    friend bool operator==(const CallOpParam&, const CallOpParam&) = default;
};

struct TimeVal {
    static constexpr const char* kName = "TimeVal";
    int64_t sec = 0;
    int64_t msec = 0;

    friend bool operator==(const TimeVal&, const TimeVal&) = default;
};

struct CallMediaInfo {
    static constexpr const char* kName = "CallMediaInfo";
    uint32_t index = 0;
    uint32_t type = 0;
    uint32_t dir = 0;
    uint32_t status = 0;
    int32_t audioConfSlot = -1;
    int32_t videoIncomingWindowId = -1;
    int32_t videoCapDev = -1;

    friend bool operator==(const CallMediaInfo&, const CallMediaInfo&) = default;
};

struct CallInfo {
    static constexpr const char* kName = "CallInfo";
    int32_t id = -1;
    uint32_t role = 0;
    int32_t accId = -1;
    uint32_t state = 0;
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
    uint8_t remOfferer = 0;
    uint32_t remAudioCount = 0;
    uint32_t remVideoCount = 0;

    friend bool operator==(const CallInfo&, const CallInfo&) = default;
};

}  // namespace telvox_core
