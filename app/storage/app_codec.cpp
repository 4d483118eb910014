#include "app/storage/app_codec.h"

#include <tuple>

namespace corvala {

AppCodec::AppCodec(std::string codecId, std::string desc, std::int64_t priority, std::int64_t newPosition)
    : codecId(std::move(codecId)), desc(std::move(desc)), priority(priority), newPosition(newPosition) {}

std::string AppCodec::toString() const {
    return "AppCodec(codecId: " + codecId + ", desc: " + desc + ", priority: " + std::to_string(priority) +
           ", newPosition: " + std::to_string(newPosition) + ")";
}

bool operator==(const AppCodec& a, const AppCodec& b) {
    return std::tie(a.codecId, a.desc, a.priority, a.newPosition) ==
           std::tie(b.codecId, b.desc, b.priority, b.newPosition);
}

}  // namespace corvala
