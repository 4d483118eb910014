/*
 * Checks the contact and contact group records: building them from address book entries and domain
 * users, comparing and hashing them, and carrying them through JSON. The source entries are parsed
 * from JSON literals, so a creation case passes through a nimbo reader before Contact::create sees
 * it. A group compares its members by contact equality, so a change to what makes two contacts
 * equal also moves the group tests. Bad input must raise an exception: std::invalid_argument from
 * creation, RecordJsonError from reading a contact or group.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/models/contact_records.h"
#include "app/core/models/record_forms.h"

using namespace corvala;
using Json = nlohmann::ordered_json;
using nimbo::NumberType;

namespace {

// Leaves the optional fields unset and the numbers empty, so a test adds just the fields it
// examines.
Contact personal(std::int64_t id, std::string displayName) {
    return {.id = id, .contactType = ContactType::personal, .displayName = std::move(displayName),
            .domainName = "acme.example"};
}

TEST(Contact, UnknownPartyFillsWhatIsNotGivenWithQuestionMarks) {
    const Contact nobody = Contact::unknown();
    EXPECT_EQ(nobody.id, -1);
    EXPECT_EQ(nobody.contactType, ContactType::unknown);
    EXPECT_EQ(nobody.displayName, "???");
    EXPECT_EQ(nobody.domainName, "???");
    // The arguments are the display name and then the domain, so a caller known by number alone
    // shows that number as the name.
    const Contact caller = Contact::unknown("101", "acme.example");
    EXPECT_EQ(caller.displayName, "101");
    EXPECT_EQ(caller.domainName, "acme.example");
    EXPECT_TRUE(caller.numbers.empty());
}

TEST(Contact, EqualAndHashedByIdAndListOnly) {
    const Contact a = personal(7, "Anna");
    Contact renamed = personal(7, "Anna Petrova");
    renamed.pin = 105;
    // The same id 7 under another contactType is a different contact: the id alone does not
    // identify one.
    Contact otherList = a;
    otherList.contactType = ContactType::domain;

    EXPECT_EQ(a, renamed);
    // Equal contacts must hash alike, or an unordered container could keep both Anna and Anna
    // Petrova for id 7.
    EXPECT_EQ(std::hash<Contact>{}(a), std::hash<Contact>{}(renamed));
    EXPECT_NE(a, otherList);
    EXPECT_NE(a, personal(8, "Anna"));
}

TEST(Contact, CreatedFromAddressBookEntries) {
    // The pin may come as a JSON number, as digits in a text, or as a signed number with spaces
    // around it: " -7 " gives -7. The first entry has email and numbers and the others omit them,
    // so the comparisons with the entry also cover absent values.
    const struct {
        const char* json;
        std::int64_t pin;
    } cases[] = {
        {R"({"id":12,"groupId":1,"name":"Reception","pin":105,"email":"r@acme.example",)"
         R"("numbers":[{"id":3,"number":"+100","numberType":"office"}]})", 105},
        {R"({"id":12,"groupId":1,"name":"Reception","pin":"105"})", 105},
        {R"({"id":12,"groupId":1,"name":"Reception","pin":" -7 "})", -7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto entry = nimbo::AddressBook::fromJson(Json::parse(c.json));
        const Contact contact = Contact::create(ContactType::domain, entry, "acme.example");
        EXPECT_EQ(contact.id, 12);
        EXPECT_EQ(contact.contactType, ContactType::domain);
        // The entry's name goes to displayName. The separate name field stays unset and isOperator
        // stays false, as nothing in these entries supplies them.
        EXPECT_EQ(contact.displayName, "Reception");
        EXPECT_EQ(contact.pin, c.pin);
        EXPECT_EQ(contact.email, entry.email);
        EXPECT_EQ(contact.name, std::nullopt);
        EXPECT_FALSE(contact.isOperator);
        EXPECT_EQ(contact.numbers, entry.numbers);
        EXPECT_EQ(contact.domainName, "acme.example");
    }
}

TEST(Contact, CreatedFromDomainUsersDropsNumbersWithoutAKind) {
    // The first number has no contactType and is left out of the contact, while the second has one
    // and is kept.
    const auto user = nimbo::ContactUser::fromJson(Json::parse(R"({
        "id": 31, "name": "petrov", "displayName": "Petr Petrov", "position": "Sales", "isOperator": true,
        "pin": "201", "numbersList": [{"number": "+7901"}, {"number": "+7495", "contactType": "mobile"}]
    })"));
    const Contact contact = Contact::create(ContactType::domainUsers, user, "acme.example");
    EXPECT_EQ(contact.id, 31);
    EXPECT_EQ(contact.name, "petrov");
    EXPECT_EQ(contact.displayName, "Petr Petrov");
    EXPECT_EQ(contact.pin, 201);
    EXPECT_TRUE(contact.isOperator);
    EXPECT_EQ(contact.position, "Sales");
    EXPECT_EQ(contact.email, std::nullopt);
    // Must stop the test on failure, because numbers[0] on an empty list is undefined behaviour.
    ASSERT_EQ(contact.numbers.size(), 1u);
    // The source number has no id, so the contact's copy gets -1, and its contactType "mobile"
    // becomes the numberType.
    EXPECT_EQ(contact.numbers[0], (nimbo::AddressNumber{.id = -1, .number = "+7495", .numberType = NumberType::mobile}));
}

TEST(Contact, CreationFailsOnPinsThatAreNoDecimalIntegerAndEntriesWithoutId) {
    // The first entry has a good pin but no id; the others have an id and a bad pin. Whole text
    // must form the integer, so "12a", "+-5" and the empty text fail. The float 105.0 is refused
    // although its value is whole, and 9223372036854775808 is one above the largest 64-bit signed
    // integer.
    const char* entries[] = {
        R"({"groupId":1,"name":"No id","pin":105})",
        R"({"id":1,"groupId":1,"name":"Empty","pin":""})",
        R"({"id":1,"groupId":1,"name":"Float","pin":105.0})",
        R"({"id":1,"groupId":1,"name":"Word","pin":"12a"})",
        R"({"id":1,"groupId":1,"name":"Signs","pin":"+-5"})",
        R"({"id":1,"groupId":1,"name":"Huge","pin":"9223372036854775808"})",
        R"({"id":1,"groupId":1,"name":"Flag","pin":true})",
    };
    for (const char* json : entries) {
        SCOPED_TRACE(json);
        // Parsed outside the expectation on purpose: the entry reader has to accept these values,
        // and Contact::create is the step that refuses them.
        const auto entry = nimbo::AddressBook::fromJson(Json::parse(json));
        EXPECT_THROW(Contact::create(ContactType::personal, entry, "acme.example"), std::invalid_argument);
    }
    // Creation needs a pin, although Contact::fromJson further down accepts a record without one
    // and leaves it unset.
    const auto userWithoutPin = nimbo::ContactUser::fromJson(Json::parse(R"({"id":5,"name":"x"})"));
    EXPECT_THROW(Contact::create(ContactType::domainUsers, userWithoutPin, "acme.example"), std::invalid_argument);
}

TEST(Contact, JsonRoundTripWithDefaultsAndFailures) {
    Contact full = personal(7, "Anna");
    full.name = "anna";
    full.pin = 105;
    full.isOperator = true;
    full.numbers = {{.id = 3, .number = "+100", .numberType = NumberType::office}};
    const Json json = full.toJson();
    // Unset optionals are written as null rather than left out, and ordered_json keeps the keys in
    // writing order, so the whole text can be compared. The number's id 3 is written as a floating
    // point value, hence 3.0.
    EXPECT_EQ(json.dump(),
              R"({"id":7,"contactType":"personal","displayName":"Anna","name":"anna","pin":105,"email":null,)"
              R"("domainName":"acme.example","isOperator":true,"position":null,)"
              R"("numbers":[{"id":3.0,"number":"+100","numberType":"office"}]})");
    const Contact read = Contact::fromJson(json);
    // Compares the JSON and not the contacts, because contact equality looks at id and contactType
    // alone and would miss a field lost on the way.
    EXPECT_EQ(read.toJson(), json);

    // A record may leave out name, pin, email, isOperator and position, and numbers given as null
    // reads as an empty list.
    const Contact bare = Contact::fromJson(
        Json::parse(R"({"id":7,"contactType":"domain","displayName":"A","domainName":"d","numbers":null})"));
    EXPECT_FALSE(bare.isOperator);
    EXPECT_TRUE(bare.numbers.empty());
    EXPECT_EQ(bare.pin, std::nullopt);

    // A message names the record, the key and the broken rule, and is matched in full. The reader
    // is stricter about pins than Contact::create: the text "105" is refused here.
    const struct {
        const char* json;
        const char* message;
    } failures[] = {
        {R"({"id":7,"contactType":"friends","displayName":"A","domainName":"d"})",
         R"(Contact: "contactType" must be a ContactType name)"},
        {R"({"id":7,"displayName":"A","domainName":"d"})", R"(Contact: "contactType" is missing)"},
        {R"({"id":"7","contactType":"domain","displayName":"A","domainName":"d"})",
         R"(Contact: "id" must be an integer)"},
        {R"({"id":7,"contactType":"domain","displayName":"A"})", R"(Contact: "domainName" is missing)"},
        {R"({"id":7,"contactType":"domain","displayName":"A","domainName":"d","pin":"105"})",
         R"(Contact: "pin" must be an integer)"},
        {R"({"id":7,"contactType":"domain","displayName":"A","domainName":"d","numbers":{}})",
         R"(Contact: "numbers" must be an array)"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.json);
        try {
            Contact::fromJson(Json::parse(f.json));
            // Reached when nothing was thrown; without it an accepted bad record would pass the
            // test unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const RecordJsonError& error) {
            EXPECT_STREQ(error.what(), f.message);
        }
    }
    // The number lacks its id and numberType. Any exception type will do, so this fixes only that
    // one broken number fails the whole contact.
    EXPECT_ANY_THROW(Contact::fromJson(Json::parse(
        R"({"id":7,"contactType":"domain","displayName":"A","domainName":"d","numbers":[{"number":"1"}]})")));
}

TEST(ContactGroup, EqualOverAllFieldsWithMembersByContactEquality) {
    const ContactGroup group{.id = 4, .displayName = "Sales", .childNum = 2, .contactType = ContactType::group,
                             .contacts = {personal(1, "A"), personal(2, "B")}, .domainName = "acme.example",
                             .groupPin = 500};
    // Renaming member 1 keeps its id and contactType, so the group stays equal. The group hash
    // therefore must not depend on the members' display names.
    ContactGroup renamedMember = group;
    renamedMember.contacts = {personal(1, "A. Ivanova"), personal(2, "B")};
    EXPECT_EQ(group, renamedMember);
    EXPECT_EQ(std::hash<ContactGroup>{}(group), std::hash<ContactGroup>{}(renamedMember));

    // Each function changes one field, so an equality that forgot the field fails at that step.
    // Swapping the two members counts as a change too, which makes contacts an ordered list and
    // not a set.
    const std::function<void(ContactGroup&)> changes[] = {
        [](ContactGroup& g) { g.id = 5; },
        [](ContactGroup& g) { g.displayName = "Support"; },
        [](ContactGroup& g) { g.childNum = 3; },
        [](ContactGroup& g) { g.contactType = ContactType::domain; },
        [](ContactGroup& g) { g.contacts = {personal(2, "B"), personal(1, "A")}; },
        [](ContactGroup& g) { g.contacts = {personal(1, "A")}; },
        [](ContactGroup& g) { g.domainName = "other.example"; },
        [](ContactGroup& g) { g.groupPin.reset(); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // The functions cannot be printed, so the index tells which change went unnoticed.
        SCOPED_TRACE(i);
        // Starts from a fresh copy each time; otherwise an earlier change would keep the groups
        // unequal and hide a field that equality ignores.
        ContactGroup changed = group;
        changes[i](changed);
        EXPECT_NE(changed, group);
    }
}

TEST(ContactGroup, JsonRoundTripDefaultsAndTextForm) {
    const ContactGroup group{.id = 4, .displayName = "Sales", .childNum = 1, .contactType = ContactType::group,
                             .contacts = {personal(1, "A")}, .domainName = "acme.example", .groupPin = 500};
    const Json json = group.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "displayName", "childNum", "contactType", "contacts",
                                              "domainName", "groupPin"}));
    // Group equality on the next line ignores most member fields, so the written member is checked
    // here against the contact's own JSON.
    EXPECT_EQ(json["contacts"][0], group.contacts[0].toJson());
    EXPECT_EQ(ContactGroup::fromJson(json), group);

    // The absent childNum, contacts and groupPin read as 0, an empty list and no value, and a
    // negative id is accepted.
    const ContactGroup bare =
        ContactGroup::fromJson(Json::parse(R"({"id":-1,"displayName":"Fav","contactType":"fav","domainName":"d"})"));
    EXPECT_EQ(bare.childNum, 0);
    EXPECT_TRUE(bare.contacts.empty());
    EXPECT_EQ(bare.groupPin, std::nullopt);

    EXPECT_THROW(ContactGroup::fromJson(Json::parse(R"({"id":1,"displayName":"x","contactType":"team","domainName":"d"})")),
                 RecordJsonError);
    try {
        ContactGroup::fromJson(Json::parse(
            R"({"id":1,"displayName":"x","contactType":"group","domainName":"d","contacts":[{"id":1}]})"));
        ADD_FAILURE() << "accepted";
    } catch (const RecordJsonError& error) {
        // A failure inside a member is reported by the group, with the member's position put
        // before the key. The member {"id":1} also lacks its displayName and domainName, but
        // contactType is the key reported.
        EXPECT_STREQ(error.what(), R"(ContactGroup: "contacts[0].contactType" is missing)");
    }

    // In text the enum value carries its type name, unlike the bare word in JSON, and an unset pin
    // shows as null.
    EXPECT_EQ(ContactGroup::unknown("Queue 7", "acme.example").toString(),
              "ContactGroup(id: -1, displayName: Queue 7, childNum: 0, contactType: ContactType.unknown, "
              "contacts: [], domainName: acme.example, groupPin: null)");
}

}  // namespace
