/*
 * Converts the directory records between JSON and structs. Reading runs through a FieldReader made
 * for each object, and the group records pull in their nested records through it; writing mirrors
 * this with recordArray. The text form is built from the JSON form, so a change to toJson changes
 * toString too. Each hashCode lists the fields that its record's equality compares, and the two
 * must be kept in step.
 */
#include "nimbo_api/directory_records.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

AddressNumber AddressNumber::fromJson(const Json& json) {
    const FieldReader r(json, "AddressNumber");
    // Designated initializers must follow the declaration order of the struct, so a new field goes
    // at the same place here as in the header. A field left out would silently keep its default.
    return AddressNumber{
        .id = r.requiredNumber("id"),
        .number = r.text("number"),
        .numberType = numberTypeFromJson(r.value("numberType")),
    };
}

Json AddressNumber::toJson() const {
    // The type is written in the table's own spelling, so a word received in another letter case
    // may come back changed.
    return Json::object({{"id", id}, {"number", number}, {"numberType", numberTypeToJson(numberType)}});
}

std::string AddressNumber::toString() const { return textForm(toJson()); }

// Equal records must give equal hashes, so only fields that take part in the equality may be
// listed.
std::size_t AddressNumber::hashCode() const { return recordHash<AddressNumber>(id, number, numberType); }

AddressBook AddressBook::fromJson(const Json& json) {
    const FieldReader r(json, "AddressBook");
    // Here id may be missing and stays empty instead of becoming 0, while groupId and pin are read
    // through the required readers.
    return AddressBook{
        .id = r.number("id"),
        .groupId = r.requiredNumber("groupId"),
        .name = r.text("name"),
        .pin = r.requiredValue("pin"),
        .position = r.text("position"),
        .email = r.text("email"),
        .numbers = r.records<AddressNumber>("numbers"),
    };
}

Json AddressBook::toJson() const {
    return Json::object({
        {"id", nullable(id)},
        {"groupId", groupId},
        {"name", name},
        {"pin", pin},
        {"position", position},
        {"email", email},
        {"numbers", recordArray(numbers)},
    });
}

std::string AddressBook::toString() const { return textForm(toJson()); }

// Written out because pin is compared with sameJson instead of Json's own ==. A new field has to
// be added here by hand; the other directory records have a defaulted comparison that picks it up.
bool operator==(const AddressBook& a, const AddressBook& b) {
    return a.id == b.id && a.groupId == b.groupId && a.name == b.name && sameJson(a.pin, b.pin) &&
           a.position == b.position && a.email == b.email && a.numbers == b.numbers;
}

std::size_t AddressBook::hashCode() const {
    // Values of pin that sameJson takes as equal must also hash alike here, or equal entries would
    // land in different buckets.
    return recordHash<AddressBook>(id, groupId, name, pin, position, email, numbers);
}

AddressGroup AddressGroup::fromJson(const Json& json) {
    const FieldReader r(json, "AddressGroup");
    // An ownerType that is not a string gives usergroup, but an unrecognised string gives the
    // unknown value. A group of that second kind therefore does not compare equal to itself after
    // being written and read back.
    return AddressGroup{
        .id = r.requiredNumber("id"),
        .name = r.text("name"),
        .ownerType = addressGroupOwnerTypeFromJson(r.value("ownerType")),
        .contacts = r.records<AddressBook>("contacts"),
    };
}

Json AddressGroup::toJson() const {
    return Json::object({
        {"id", id},
        {"name", name},
        {"ownerType", addressGroupOwnerTypeToJson(ownerType)},
        {"contacts", recordArray(contacts)},
    });
}

std::string AddressGroup::toString() const { return textForm(toJson()); }

std::size_t AddressGroup::hashCode() const { return recordHash<AddressGroup>(id, name, ownerType, contacts); }

ContactUser_NumbersList_Item ContactUser_NumbersList_Item::fromJson(const Json& json) {
    const FieldReader r(json, "ContactUser$NumbersList$Item");
    // The key is "contactType", but its values are read with the same table as the numberType of
    // an AddressNumber.
    return ContactUser_NumbersList_Item{
        .number = r.text("number"),
        .contactType = numberTypeFromJson(r.value("contactType")),
    };
}

Json ContactUser_NumbersList_Item::toJson() const {
    return Json::object({{"number", number}, {"contactType", numberTypeToJson(contactType)}});
}

std::string ContactUser_NumbersList_Item::toString() const { return textForm(toJson()); }

std::size_t ContactUser_NumbersList_Item::hashCode() const {
    return recordHash<ContactUser_NumbersList_Item>(number, contactType);
}

ContactUser ContactUser::fromJson(const Json& json) {
    const FieldReader r(json, "ContactUser");
    // The pin is plain text here, unlike the free JSON value in AddressBook. The plain "numbers"
    // and the typed "numbersList" are read independently; neither is derived from the other.
    return ContactUser{
        .id = r.requiredNumber("id"),
        .name = r.text("name"),
        .displayName = r.text("displayName"),
        .position = r.text("position"),
        .isOperator = r.flag("isOperator"),
        .pin = r.text("pin"),
        .state = userStateFromJson(r.value("state")),
        .numbers = r.texts("numbers"),
        .numbersList = r.records<ContactUser_NumbersList_Item>("numbersList"),
    };
}

Json ContactUser::toJson() const {
    // The strings in numbers convert to a JSON array directly; numbersList holds records and needs
    // recordArray.
    return Json::object({
        {"id", id},
        {"name", name},
        {"displayName", displayName},
        {"position", position},
        {"isOperator", isOperator},
        {"pin", pin},
        {"state", userStateToJson(state)},
        {"numbers", numbers},
        {"numbersList", recordArray(numbersList)},
    });
}

std::string ContactUser::toString() const { return textForm(toJson()); }

std::size_t ContactUser::hashCode() const {
    return recordHash<ContactUser>(id, name, displayName, position, isOperator, pin, state, numbers, numbersList);
}

ContactUsersGroup ContactUsersGroup::fromJson(const Json& json) {
    const FieldReader r(json, "ContactUsersGroup");
    // This id is read as an integer, whereas the users inside carry floating-point ids.
    return ContactUsersGroup{
        .id = r.integer("id"),
        .name = r.text("name"),
        .pin = r.text("pin"),
        .users = r.records<ContactUser>("users"),
    };
}

Json ContactUsersGroup::toJson() const {
    return Json::object({{"id", id}, {"name", name}, {"pin", pin}, {"users", recordArray(users)}});
}

std::string ContactUsersGroup::toString() const { return textForm(toJson()); }

std::size_t ContactUsersGroup::hashCode() const { return recordHash<ContactUsersGroup>(id, name, pin, users); }

}  // namespace nimbo
