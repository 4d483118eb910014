/*
 * Holds one codec's place and priority and carries a change to both the store and the engine.
 */
#include "app/storage/app_codec.h"

#include <tuple>

#include "app/storage/codec_port.h"

namespace corvala {

AppCodec::AppCodec(std::string codecId, std::string desc, std::int64_t priority, std::int64_t newPosition)
    : codecId(std::move(codecId)), desc(std::move(desc)), priority(priority), newPosition(newPosition) {}

void AppCodec::changePrio(std::int64_t newPriority, CodecPort& engine, std::optional<std::int64_t> position) {
    if (position) {
        // With priority 0, a call with 130 and position 3 stores position 3 and sends the engine
        // 0; without a position the same call switches the codec on at 130.
        if (priority != 0) priority = newPriority;
        newPosition = *position;
    } else {
        priority = newPriority;
    }
    // Saving comes first, so a save that throws leaves the engine unchanged.
    save();
    engine.codecSetPriority(codecId, priority);
}

std::string AppCodec::toString() const {
    return "AppCodec(codecId: " + codecId + ", desc: " + desc + ", priority: " + std::to_string(priority) +
           ", newPosition: " + std::to_string(newPosition) + ")";
}

bool operator==(const AppCodec& a, const AppCodec& b) {
    return std::tie(a.codecId, a.desc, a.priority, a.newPosition) ==
           std::tie(b.codecId, b.desc, b.priority, b.newPosition);
}

}  // namespace corvala
