#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox/pjproject_binds/enums.h"
#include "telvox_core/abi.h"

// The records of calls as they cross the native boundary: every ...FromFfi reads all fields and
// leaves the handle with its holder; every ...ToFfi makes a new handle that
// the caller releases after the core call.

namespace telvox {

// A duration as the core reports it; negative values stay negative.
struct TimeVal {
    int64_t sec = 0;
    int64_t msec = 0;

    friend bool operator==(const TimeVal&, const TimeVal&) = default;
};

TimeVal pjprojectBindsTimevalFromFfi(telvox_handle time);

// The media setting of a call operation, also read as part of CallInfo.
struct CallSetting {
    uint32_t flag = 0;
    uint32_t reqKeyframeMethod = 0;
    uint32_t audioCount = 0;
    uint32_t videoCount = 0;
    std::vector<int32_t> mediaDir;

    friend bool operator==(const CallSetting&, const CallSetting&) = default;
};

CallSetting pjprojectBindsCallsettingFromFfi(telvox_handle setting);
telvox_handle pjprojectBindsCallsettingToFfi(const CallSetting& value);

// One media stream of a call, copied out of the core.
struct CallMediaInfo {
    uint32_t index = 0;
    PjmediaType type = PjmediaType::pjmediaTypeNone;
    PjmediaDir dir = PjmediaDir::pjmediaDirNone;
    PjsuaCallMediaStatus status = PjsuaCallMediaStatus::pjsuaCallMediaNone;
    int32_t audioConfSlot = -1;
    int32_t videoIncomingWindowId = -1;
    int32_t videoCapDev = -1;

    friend bool operator==(const CallMediaInfo&, const CallMediaInfo&) = default;
};

CallMediaInfo pjprojectBindsCallmediainfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<CallMediaInfo> telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(telvox_handle list);

// A call as the core reported it in a callback, copied out whole.
struct CallInfo {
    int32_t id = 0;
    PjsipRoleE role = PjsipRoleE::pjsipRoleUac;
    int32_t accId = 0;
    PjsipInvState state = PjsipInvState::pjsipInvStateNull;
    std::string localUri;
    std::string localContact;
    std::string remoteUri;
    std::string remoteContact;
    std::string callIdString;
    CallSetting setting;
    std::string stateText;
    PjsipStatusCode lastStatusCode = PjsipStatusCode::pjsipScNull;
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

CallInfo pjprojectBindsCallinfoFromFfi(telvox_handle info);

// The parameter of every call operation; the app only ever changes single fields of the
// core's defaults (Call::defaultCallOpParam).
struct CallOpParam {
    CallSetting opt;
    PjsipStatusCode statusCode = PjsipStatusCode::pjsipScNull;
    std::string reason;
    uint32_t options = 0;

    friend bool operator==(const CallOpParam&, const CallOpParam&) = default;
};

CallOpParam pjprojectBindsCallopparamFromFfi(telvox_handle param);
telvox_handle pjprojectBindsCallopparamToFfi(const CallOpParam& value);

// Progress of a transfer, as the transfer target's NOTIFY reports it.
struct OnCallTransferStatusParam {
    PjsipStatusCode statusCode = PjsipStatusCode::pjsipScNull;
    std::string reason;
    bool finalNotify = false;
    bool cont = false;

    friend bool operator==(const OnCallTransferStatusParam&, const OnCallTransferStatusParam&) = default;
};

OnCallTransferStatusParam pjprojectBindsOncalltransferstatusparamFromFfi(telvox_handle param);

// A change of a call's media transport.
struct OnCallMediaTransportStateParam {
    uint32_t medIdx = 0;
    PjsuaMedTpSt state = PjsuaMedTpSt::pjsuaMedTpNull;
    int32_t status = 0;
    int32_t sipErrorCode = 0;

    friend bool operator==(const OnCallMediaTransportStateParam&, const OnCallMediaTransportStateParam&) = default;
};

OnCallMediaTransportStateParam pjprojectBindsOncallmediatransportstateparamFromFfi(telvox_handle param);

// A new size of a video stream.
struct MediaFmtChangedEvent {
    uint32_t newWidth = 0;
    uint32_t newHeight = 0;

    friend bool operator==(const MediaFmtChangedEvent&, const MediaFmtChangedEvent&) = default;
};

MediaFmtChangedEvent pjprojectBindsMediafmtchangedeventFromFfi(telvox_handle event);

}  // namespace telvox
