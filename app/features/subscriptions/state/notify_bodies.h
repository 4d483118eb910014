#pragma once

// Readers of the NOTIFY bodies the PBX sends for each event package. Each
// gives none for a body it cannot read; none of them throws.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace corvala::notify_bodies {

// Larger bodies are not read: no package needs more.
inline constexpr std::size_t maxBodySize = 64 * 1024;

// An object written as a script value, whose keys may be bare words
// ({group_id: 7, qlength: 3}) or quoted, as a JSON object; none when nested
// deeper than outside JSON may be.
std::optional<nlohmann::ordered_json> objectLiteral(std::string_view text);

// "x-queuestatus": how many calls wait in a group's queue.
struct QueueStatus {
    std::int64_t groupId = 0;
    int qlength = 0;
};
std::optional<QueueStatus> queueStatus(std::string_view body);

// "dialog" (dialog-info XML): the text of the first element named "state",
// prefix included, anywhere in a well-formed document.
std::optional<std::string> dialogState(std::string_view body);

// "presence" (PIDF XML): the entity of the top element "presence" and the
// text of the first element "note" anywhere, if any, of a well-formed document.
struct PresenceBody {
    std::string entity;
    std::optional<std::string> note;
};
std::optional<PresenceBody> presenceBody(std::string_view body);

}  // namespace corvala::notify_bodies
