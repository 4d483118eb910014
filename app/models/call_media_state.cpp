/*
 * Writes a call's audio and video streams as JSON and as text; a stream the call lacks stays in
 * the JSON as null.
 */
#include "app/models/call_media_state.h"

#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {
Json CallMediaState::toJson() const {
    return Json{{"audio", nullableRecord(audio)}, {"video", nullableRecord(video)}, {"callId", callId}};
}

std::string CallMediaState::toString() const {
    return RecordText("CallMediaState").field("audio", audio).field("video", video).field("callId", callId).str();
}

}  // namespace corvala
