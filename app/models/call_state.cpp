/*
 * Writes a call's state as an ordered JSON object and as text. Both methods list the same fields
 * in the same order, so a new field has to be added to each of them as well as to the struct.
 */
#include "app/models/call_state.h"

#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

// nlohmann takes the outer braces as an object only while every row is a pair that starts with a
// string; one row of another shape would turn the whole result into an array. An absent sessionId
// or greeting becomes null, so its key is still written.
Json CallState::toJson() const {
    return Json{
        {"callId", callId},
        {"callType", enumJson(callType)},
        {"talkTime", talkTime},
        {"sessionId", nullable(sessionId)},
        {"muted", muted},
        {"soundOff", soundOff},
        {"isTransferring", isTransferring},
        {"hold", hold},
        {"isVideo", isVideo},
        {"earlyStarted", earlyStarted},
        {"state", enumJson(state)},
        {"code", enumJson(code)},
        {"isRecording", isRecording},
        {"isAcd", isAcd},
        {"groupAcdId", groupAcdId},
        {"afterCallTime", afterCallTime},
        {"autoBreakTime", autoBreakTime},
        {"greeting", nullable(greeting)},
    };
}

std::string CallState::toString() const {
    return RecordText("CallState")
        .field("callId", callId)
        .field("callType", callType)
        .field("talkTime", talkTime)
        .field("sessionId", sessionId)
        .field("muted", muted)
        .field("soundOff", soundOff)
        .field("isTransferring", isTransferring)
        .field("hold", hold)
        .field("isVideo", isVideo)
        .field("earlyStarted", earlyStarted)
        .field("state", state)
        .field("code", code)
        .field("isRecording", isRecording)
        .field("isAcd", isAcd)
        .field("groupAcdId", groupAcdId)
        .field("afterCallTime", afterCallTime)
        .field("autoBreakTime", autoBreakTime)
        .field("greeting", greeting)
        .str();
}

}  // namespace corvala
