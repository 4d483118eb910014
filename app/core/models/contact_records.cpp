/*
 * Builds contacts and contact groups from PBX address-book entries, PBX users and JSON, and turns
 * them into JSON, printable text and hash values. PBX data passes through a strict PIN parser that
 * throws std::invalid_argument, while JSON input takes the PIN as an optional integer. A group
 * reads and writes its members through the conversions of Contact, so a change to a contact's JSON
 * form also changes that of groups. The functions keep no state between calls.
 */
#include "app/core/models/contact_records.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "app/core/models/record_forms.h"
#include "platform/core/hash_combine.h"

namespace corvala {

namespace {

// The fixed list does not depend on the locale and, unlike std::isspace(), is well defined for
// negative char values.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The PBX sends PINs as numbers or as texts; both must read as a decimal
// integer, with an optional sign and surrounding blanks.
std::int64_t parsePin(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    // Only one sign is taken off. What follows must be digits, since from_chars() for an unsigned
    // type accepts no sign or blank: "+-5", "- 5" and a lone "-" all throw.
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The negative range reaches one further than the positive one: -9223372036854775808 is
    // accepted, while 9223372036854775808 without a sign is refused. Reading the magnitude as
    // unsigned makes room for that value.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    // from_chars() stops quietly at the first character that is not a digit, so end must be
    // compared with the end of the text: "12a" would otherwise read as 12. Values beyond 64 bits
    // arrive as an error code.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || magnitude > limit) {
        throw std::invalid_argument("Contact: the PIN is not a decimal integer");
    }
    // Subtracting while still unsigned wraps without overflow: 5 becomes 2^64 - 5, which converts
    // to -5. Negating after the cast would overflow for the smallest value.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// A string is read through its content because dump() would put quotes around it. A number 1234
// dumps as "1234"; 12.5 and null dump to text that parsePin refuses, so they throw.
std::int64_t pinOf(const nimbo::Json& pin) {
    return parsePin(pin.is_string() ? pin.get_ref<const std::string&>() : pin.dump());
}

}  // namespace

Contact Contact::unknown(std::optional<std::string> displayName, std::optional<std::string> domainName) {
    return {.id = -1,
            .contactType = ContactType::unknown,
            .displayName = std::move(displayName).value_or("???"),
            .domainName = std::move(domainName).value_or("???")};
}

Contact Contact::create(ContactType contactType, const nimbo::AddressBook& entry, std::string domainName) {
    // The id is optional in an entry and is dereferenced below, so this check must come first. A
    // bad PIN throws as well, so the caller gets either a complete contact or an exception.
    if (!entry.id) throw std::invalid_argument("Contact: the address-book entry has no id");
    return {.id = static_cast<std::int64_t>(*entry.id),
            .contactType = contactType,
            .displayName = entry.name,
            .pin = pinOf(entry.pin),
            .email = entry.email,
            .domainName = std::move(domainName),
            .position = entry.position,
            .numbers = entry.numbers};
}

// Unlike the address-book form, this one fills name and isOperator but not email.
Contact Contact::create(ContactType contactType, const nimbo::ContactUser& user, std::string domainName) {
    Contact contact{.id = static_cast<std::int64_t>(user.id),
                    .contactType = contactType,
                    .displayName = user.displayName,
                    .name = user.name,
                    .pin = parsePin(user.pin),
                    .domainName = std::move(domainName),
                    .isOperator = user.isOperator,
                    .position = user.position};
    for (const auto& item : user.numbersList) {
        // A number whose kind the PBX left out (or that this client does not
        // know) cannot be offered for dialling.
        if (item.contactType == nimbo::NumberType::swaggerGeneratedUnknown) continue;
        // Each number taken from a user gets the id -1, so these ids cannot tell numbers apart. If
        // all numbers were skipped, the contact is still returned with an empty list.
        contact.numbers.push_back({.id = -1, .number = item.number, .numberType = item.contactType});
    }
    return contact;
}

Contact Contact::fromJson(const Json& json) {
    const JsonFields fields(json, "Contact");
    // Braced initializers run from top to bottom, so when several fields are bad the topmost one
    // decides the error. The PIN does not go through parsePin here.
    return {.id = fields.integer("id"),
            .contactType = fields.enumeration<ContactType>("contactType"),
            .displayName = fields.text("displayName"),
            .name = fields.optionalText("name"),
            .pin = fields.optionalInteger("pin"),
            .email = fields.optionalText("email"),
            .domainName = fields.text("domainName"),
            .isOperator = fields.flagOr("isOperator", false),
            .position = fields.optionalText("position"),
            .numbers = fields.records<nimbo::AddressNumber>("numbers")};
}

// The keys must match those read by fromJson; rename one in both places or a written contact no
// longer reads back.
Json Contact::toJson() const {
    Json numbersJson = Json::array();
    for (const auto& number : numbers) numbersJson.push_back(number.toJson());
    return Json{
        {"id", id},
        {"contactType", enumJson(contactType)},
        {"displayName", displayName},
        {"name", nullable(name)},
        {"pin", nullable(pin)},
        {"email", nullable(email)},
        {"domainName", domainName},
        {"isOperator", isOperator},
        {"position", nullable(position)},
        {"numbers", std::move(numbersJson)},
    };
}

std::string Contact::toString() const {
    return RecordText("Contact")
        .field("id", id)
        .field("contactType", contactType)
        .field("displayName", displayName)
        .field("name", name)
        .field("pin", pin)
        .field("email", email)
        .field("domainName", domainName)
        .field("isOperator", isOperator)
        .field("position", position)
        .field("numbers", numbers)
        .str();
}

ContactGroup ContactGroup::unknown(std::string displayName, std::string domainName) {
    return {.id = -1,
            .displayName = std::move(displayName),
            .contactType = ContactType::unknown,
            .domainName = std::move(domainName)};
}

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

// Only id and contactType count, so changing a name or number leaves the hash as it is. All
// contacts made by Contact::unknown share one hash, as they have the same id and type.
std::size_t std::hash<corvala::Contact>::operator()(const corvala::Contact& contact) const noexcept {
    return platform::hashCombine(contact.id, contact.contactType);
}

std::size_t std::hash<corvala::ContactGroup>::operator()(const corvala::ContactGroup& group) const noexcept {
    // The members are folded into one value first, starting from 0, which is also what an empty
    // group contributes.
    std::size_t members = 0;
    for (const auto& contact : group.contacts) members = platform::hashCombine(members, contact);
    // Nearly everything in the group counts here, unlike for a contact, so changing such a field
    // while the group is a key in an unordered container would make it impossible to find
    // reliably.
    return platform::hashCombine(group.id, group.displayName, group.childNum, group.contactType, members,
                                 group.domainName, group.groupPin);
}
