/*
 * Turns one media stream record into an ordered JSON object and into text, both listing the same
 * fields in the same order.
 */
#include "app/models/call_media.h"

#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

// A field that does not apply to the stream is written as -1, not as null.
Json CallMedia::toJson() const {
    return Json{
        {"index", index},
        {"type", enumJson(type)},
        {"dir", enumJson(dir)},
        {"status", enumJson(status)},
        {"audioConfSlot", audioConfSlot},
        {"videoWindowId", videoWindowId},
        {"capDev", capDev},
    };
}

std::string CallMedia::toString() const {
    return RecordText("CallMedia")
        .field("index", index)
        .field("type", type)
        .field("dir", dir)
        .field("status", status)
        .field("audioConfSlot", audioConfSlot)
        .field("videoWindowId", videoWindowId)
        .field("capDev", capDev)
        .str();
}

}  // namespace corvala
