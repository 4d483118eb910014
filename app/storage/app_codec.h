#pragma once

#include <cstdint>
#include <string>

#include "app/store/stored_record.h"

namespace corvala {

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

    std::string toString() const;
    friend bool operator==(const AppCodec& a, const AppCodec& b);
};

}  // namespace corvala
