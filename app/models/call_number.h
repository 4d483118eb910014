#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/models/call_number_type.h"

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

}  // namespace corvala
