#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/store/stored_record.h"

namespace corvala {

class CodecPort;

// One codec of the SIP engine as the user arranged it; stored in the box
// "codecs" and saved again under its key after a change.
class AppCodec : public store::StoredRecord {
public:
    AppCodec(std::string codecId, std::string desc, std::int64_t priority, std::int64_t newPosition);

    std::string codecId;
    std::string desc;
    // 0: disabled; otherwise the priority given to the engine.
    std::int64_t priority;
    // Position in the user's list, 0 first.
    std::int64_t newPosition;

    // Sets the priority, saves the record and gives the engine the priority.
    // With a new position (a move in the user's list) the position is stored
    // too and a switched-off codec stays off whatever priority is given.
    void changePrio(std::int64_t newPriority, CodecPort& engine, std::optional<std::int64_t> position = std::nullopt);

    std::string toString() const;
    friend bool operator==(const AppCodec& a, const AppCodec& b);
};

}  // namespace corvala
