/*
 * Builds contact groups, converts them to and from JSON and to text, and hashes them. Both JSON
 * directions pass each member on to Contact, so one bad contact fails the reading of the whole
 * group. The hash takes in the same fields that equality compares, which keeps equal groups on
 * equal hashes.
 */
#include "app/models/contact_group.h"

#include <utility>

#include "app/models/hash_combine.h"
#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {

// Leaves childNum at 0, contacts empty and groupPin absent.
ContactGroup ContactGroup::unknown(std::string displayName, std::string domainName) {
    return {.id = -1,
            .displayName = std::move(displayName),
            .contactType = ContactType::unknown,
            .domainName = std::move(domainName)};
}

// childNum, contacts and groupPin may be missing or null; the other keys are required. childNum is
// not compared with the number of contacts read.
ContactGroup ContactGroup::fromJson(const Json& json) {
    const JsonFields fields(json, "ContactGroup");
    return {.id = fields.integer("id"),
            .displayName = fields.text("displayName"),
            .childNum = fields.optionalInteger("childNum").value_or(0),
            .contactType = fields.enumeration<ContactType>("contactType"),
            .contacts = fields.records<Contact>("contacts"),
            .domainName = fields.text("domainName"),
            .groupPin = fields.optionalInteger("groupPin")};
}

Json ContactGroup::toJson() const {
    Json contactsJson = Json::array();
    for (const auto& contact : contacts) contactsJson.push_back(contact.toJson());
    return Json{
        {"id", id},
        {"displayName", displayName},
        {"childNum", childNum},
        {"contactType", enumJson(contactType)},
        {"contacts", std::move(contactsJson)},
        {"domainName", domainName},
        {"groupPin", nullable(groupPin)},
    };
}

std::string ContactGroup::toString() const {
    return RecordText("ContactGroup")
        .field("id", id)
        .field("displayName", displayName)
        .field("childNum", childNum)
        .field("contactType", contactType)
        .field("contacts", contacts)
        .field("domainName", domainName)
        .field("groupPin", groupPin)
        .str();
}

}  // namespace corvala

std::size_t std::hash<corvala::ContactGroup>::operator()(const corvala::ContactGroup& group) const noexcept {
    // Folds in the contacts one by one, so their order counts, as it does when two vectors are
    // compared.
    std::size_t members = 0;
    for (const auto& contact : group.contacts) members = corvala::hashCombine(members, contact);
    return corvala::hashCombine(group.id, group.displayName, group.childNum, group.contactType, members,
                                group.domainName, group.groupPin);
}
