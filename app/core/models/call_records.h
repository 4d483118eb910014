#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "app/core/models/app_enums.h"
#include "app/core/models/contact_records.h"
#include "telvox/pjproject_binds/enums.h"

// The records of calls: whom a call is with, its state as the screens see it,
// and its media.

namespace corvala {

// A number with its kind.
struct CallNumber {
    CallNumberType type = CallNumberType::sip;
    std::string number{};

    // A SIP user name or anything else nobody has classified.
    static CallNumber unknown(std::string number);

    static CallNumber fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallNumber&, const CallNumber&) = default;
};

// Whom a call is with. Every dialler sets these before it places the call.
struct CallDetails {
    Contact contact{};
    CallNumber number{};
    bool forCurrentCampaign = false;
    bool forTransfer = false;  // a transfer target or a consultation call
    bool fromCard = false;     // dialled from the operator card
    std::optional<std::int64_t> missingACDCallGroupId{};  // queue group of the missed call this returns
    std::optional<std::string> communicationId{};         // the operator card's communication

    // With no arguments: the details of a call nobody has described yet;
    // callers compare against it to learn whether a call's details are known.
    static CallDetails unknown(std::optional<std::string> number = std::nullopt,
                               std::optional<std::string> domainName = std::nullopt);
    // A user group as a transfer target, called by its PIN. A group without a
    // PIN gets an empty number.
    static CallDetails group(const ContactGroup& group);

    static CallDetails fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallDetails&, const CallDetails&) = default;
};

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

// One media stream of a call. Fields that do not apply to the stream's type
// hold -1: an audio stream has no video window or capture device, a video
// stream no conference slot.
struct CallMedia {
    int index = 0;  // position in the call's media list
    telvox::PjmediaType type = telvox::PjmediaType::pjmediaTypeNone;
    telvox::PjmediaDir dir = telvox::PjmediaDir::pjmediaDirNone;
    telvox::PjsuaCallMediaStatus status = telvox::PjsuaCallMediaStatus::pjsuaCallMediaNone;
    int audioConfSlot = -1;
    int videoWindowId = -1;
    int capDev = -1;

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallMedia&, const CallMedia&) = default;
};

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
