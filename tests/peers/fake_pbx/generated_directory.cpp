/*
 * Builds JSON lists of users and address-book entries in which every value is computed from a
 * running index, so the same counts give the same directory on each run. Both public methods walk
 * the index range in steps of kGroupSize and call user() or entry() for each member, and these two
 * share nameOf() and phone(). Nothing is cached: each call builds its whole list anew.
 */
#include "generated_directory.h"

#include <array>
#include <string>

namespace peers::fake_pbx {

using nlohmann::ordered_json;

namespace {

constexpr int kGroupSize = 100;
constexpr int kFirstUserId = 100000;

constexpr std::array kFirstNames{"Иван", "Anna", "Ольга", "Boris", "Пётр", "Maria", "Сергей", "Elena"};
constexpr std::array kLastNames{"Петров", "Smith", "Кузнецова", "Ivanov", "Соколов", "Brown", "Орлова", "Novak"};
constexpr std::array kStates{"Online", "Offline", "op_break", "op_talking", "Offline", "on_the_moon"};

// The first name changes with each index and the last name after every eight, so the pairs repeat
// after 64 and the index at the end keeps names distinct. Index 97 gives first name 1 and last
// name 12 % 8 = 4: "ДДС Anna Соколов 97".
std::string nameOf(int index) {
    std::string name = std::string(kFirstNames[index % kFirstNames.size()]) + " " +
                       kLastNames[(index / kFirstNames.size()) % kLastNames.size()] + " " + std::to_string(index);
    return index % 97 == 0 ? "ДДС " + name : name;
}

// The modulus keeps the sum at seven digits, which the fixed split into three and four relies on.
// Index 42 makes 1000042, written as "100 0042" after the prefix.
std::string phone(const char* prefix, int index) {
    std::string digits = std::to_string(1000000 + index % 9000000);
    return std::string(prefix) + digits.substr(0, 3) + " " + digits.substr(3);
}

// The cycles have different lengths: every third user is an operator, while states repeat after
// six. Index 2 is a Manager in op_break, index 3 an Operator in op_talking.
ordered_json user(int index) {
    const int id = kFirstUserId + index;
    const std::string office = phone("+7 495 ", index);
    const std::string mobile = phone("+7 916 ", index);
    return {{"id", id},
            {"name", "user" + std::to_string(id)},
            {"displayName", nameOf(index)},
            {"position", index % 3 == 0 ? "Operator" : "Manager"},
            {"isOperator", index % 3 == 0},
            {"pin", std::to_string(id)},
            {"state", kStates[index % kStates.size()]},
            {"numbers", {office, mobile}},
            {"numbersList",
             {{{"number", office}, {"contactType", "office"}}, {{"number", mobile}, {"contactType", "mobile"}}}}};
}

// Unlike a user's, the pin here is a number. Index 7 has id 500007 and number id 5000070.
ordered_json entry(int index, int groupId) {
    const int id = 500000 + index;
    return {{"id", id},
            {"groupId", groupId},
            {"name", nameOf(index) + " Ltd"},
            {"pin", id},
            {"position", ""},
            {"email", "contact" + std::to_string(id) + "@example.test"},
            {"numbers", {{{"id", id * 10}, {"number", phone("+7 812 ", index)}, {"numberType", "office"}}}}};
}

}  // namespace

// The last group takes what is left: 250 users make groups 1000, 1001 and 1002 with 100, 100 and
// 50 members. With no users the result is an empty array, not null.
ordered_json GeneratedDirectory::userGroups() const {
    auto groups = ordered_json::array();
    for (int first = 0; first < users; first += kGroupSize) {
        const int id = 1000 + first / kGroupSize;
        auto members = ordered_json::array();
        for (int index = first; index < std::min(users, first + kGroupSize); ++index) members.push_back(user(index));
        groups.push_back({{"id", id},
                          {"name", (first / kGroupSize % 2 ? "Отдел " : "Department ") + std::to_string(id)},
                          {"pin", std::to_string(id)},
                          {"users", std::move(members)}});
    }
    return groups;
}

// Each entry repeats the id of the group that holds it: entry 150 lies in group 2001 and carries
// groupId 2001.
ordered_json GeneratedDirectory::addressGroups() const {
    auto groups = ordered_json::array();
    for (int first = 0; first < entries; first += kGroupSize) {
        const int id = 2000 + first / kGroupSize;
        auto contacts = ordered_json::array();
        for (int index = first; index < std::min(entries, first + kGroupSize); ++index) {
            contacts.push_back(entry(index, id));
        }
        groups.push_back({{"id", id},
                          {"name", "Book " + std::to_string(id)},
                          {"ownerType", "domaingroup"},
                          {"contacts", std::move(contacts)}});
    }
    return groups;
}

}  // namespace peers::fake_pbx
