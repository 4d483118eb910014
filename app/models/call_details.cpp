/*
 * Builds call details from a bare number, a user group or JSON, and writes them back as JSON or
 * text. Contact and number convert themselves; this code adds the flags and optional ids around
 * them.
 */
#include "app/models/call_details.h"

#include <utility>

#include "app/models/contact_group.h"
#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

CallDetails CallDetails::unknown(std::optional<std::string> number, std::optional<std::string> domainName) {
    CallNumber callNumber = CallNumber::unknown(number.value_or("???"));
    return {.contact = Contact::unknown(std::move(number), std::move(domainName)), .number = std::move(callNumber)};
}

// A groupPin of 1234 becomes the number "1234". The flags keep their defaults, so forTransfer
// stays false until the caller sets it.
CallDetails CallDetails::group(const ContactGroup& group) {
    return {.contact = {.id = group.id,
                        .contactType = ContactType::group,
                        .displayName = group.displayName,
                        .domainName = group.domainName},
            .number = {.type = CallNumberType::pin,
                       .number = group.groupPin ? std::to_string(*group.groupPin) : std::string()}};
}

CallDetails CallDetails::fromJson(const Json& json) {
    const JsonFields fields(json, "CallDetails");
    // Braced initialisers run in the order written, so contact is read before number. Both are
    // read without a fallback, while a missing flag becomes false.
    return {.contact = fields.record<Contact>("contact"),
            .number = fields.record<CallNumber>("number"),
            .forCurrentCampaign = fields.flagOr("forCurrentCampaign", false),
            .forTransfer = fields.flagOr("forTransfer", false),
            .fromCard = fields.flagOr("fromCard", false),
            .missingACDCallGroupId = fields.optionalInteger("missingACDCallGroupId"),
            .communicationId = fields.optionalText("communicationId")};
}

Json CallDetails::toJson() const {
    return Json{
        {"contact", contact.toJson()},
        {"number", number.toJson()},
        {"forCurrentCampaign", forCurrentCampaign},
        {"forTransfer", forTransfer},
        {"fromCard", fromCard},
        {"missingACDCallGroupId", nullable(missingACDCallGroupId)},
        {"communicationId", nullable(communicationId)},
    };
}

std::string CallDetails::toString() const {
    return RecordText("CallDetails")
        .field("contact", contact)
        .field("number", number)
        .field("forCurrentCampaign", forCurrentCampaign)
        .field("forTransfer", forTransfer)
        .field("fromCard", fromCard)
        .field("missingACDCallGroupId", missingACDCallGroupId)
        .field("communicationId", communicationId)
        .str();
}

}  // namespace corvala
