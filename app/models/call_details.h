#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/models/call_number.h"
#include "app/models/contact.h"

namespace corvala {

struct ContactGroup;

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

}  // namespace corvala
