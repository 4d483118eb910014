/*
 * Builds number records and converts them to and from JSON and to text.
 */
#include "app/models/call_number.h"

#include <utility>

#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

CallNumber CallNumber::unknown(std::string number) {
    return {.type = CallNumberType::sip, .number = std::move(number)};
}

// Both keys are required: a missing or null one, or a type name outside the table, throws
// RecordJsonError instead of falling back to sip.
CallNumber CallNumber::fromJson(const Json& json) {
    const JsonFields fields(json, "CallNumber");
    return {.type = fields.enumeration<CallNumberType>("type"), .number = fields.text("number")};
}

Json CallNumber::toJson() const {
    return Json{{"type", enumJson(type)}, {"number", number}};
}

std::string CallNumber::toString() const {
    return RecordText("CallNumber").field("type", type).field("number", number).str();
}

}  // namespace corvala
