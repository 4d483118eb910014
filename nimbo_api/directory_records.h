#pragma once

// The company directory: address books (AddressGroup > AddressBook >
// AddressNumber) and the domain's users (ContactUsersGroup > ContactUser).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_api/enums.h"
#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

// Also the number element of the app's stored contacts.
struct AddressNumber {
    double id = 0;  // -1 for numbers the app builds from a domain user's numbers
    std::string number{};
    NumberType numberType = NumberType::swaggerGeneratedUnknown;

    static AddressNumber fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const AddressNumber&, const AddressNumber&) = default;
    std::size_t hashCode() const;
};

struct AddressBook {
    std::optional<double> id{};
    double groupId = 0;
    std::string name{};
    Json pin{};  // any JSON value but null: the PBX sends both 105 and "105"
    std::string position{};
    std::string email{};
    std::vector<AddressNumber> numbers{};

    static AddressBook fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const AddressBook& a, const AddressBook& b);
    std::size_t hashCode() const;
};

struct AddressGroup {
    double id = 0;
    std::string name{};
    // Anything but a string reads as usergroup, so an unknown owner (written as
    // null) reads back as usergroup.
    AddressGroupOwnerType ownerType = AddressGroupOwnerType::usergroup;
    std::vector<AddressBook> contacts{};

    static AddressGroup fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const AddressGroup&, const AddressGroup&) = default;
    std::size_t hashCode() const;
};

struct ContactUser_NumbersList_Item {
    std::string number{};
    NumberType contactType = NumberType::swaggerGeneratedUnknown;

    static ContactUser_NumbersList_Item fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const ContactUser_NumbersList_Item&, const ContactUser_NumbersList_Item&) = default;
    std::size_t hashCode() const;
};

struct ContactUser {
    double id = 0;
    std::string name{};
    std::string displayName{};
    std::string position{};
    bool isOperator = false;
    std::string pin{};
    UserState state = UserState::swaggerGeneratedUnknown;  // presence at the time of the request
    std::vector<std::string> numbers{};
    std::vector<ContactUser_NumbersList_Item> numbersList{};

    static ContactUser fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const ContactUser&, const ContactUser&) = default;
    std::size_t hashCode() const;
};

struct ContactUsersGroup {
    std::int64_t id = 0;
    std::string name{};
    std::string pin{};
    std::vector<ContactUser> users{};

    static ContactUsersGroup fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const ContactUsersGroup&, const ContactUsersGroup&) = default;
    std::size_t hashCode() const;
};

}  // namespace nimbo

template <>
struct std::hash<nimbo::AddressNumber> : nimbo::RecordHasher<nimbo::AddressNumber> {};
template <>
struct std::hash<nimbo::AddressBook> : nimbo::RecordHasher<nimbo::AddressBook> {};
template <>
struct std::hash<nimbo::AddressGroup> : nimbo::RecordHasher<nimbo::AddressGroup> {};
template <>
struct std::hash<nimbo::ContactUser_NumbersList_Item> : nimbo::RecordHasher<nimbo::ContactUser_NumbersList_Item> {};
template <>
struct std::hash<nimbo::ContactUser> : nimbo::RecordHasher<nimbo::ContactUser> {};
template <>
struct std::hash<nimbo::ContactUsersGroup> : nimbo::RecordHasher<nimbo::ContactUsersGroup> {};
