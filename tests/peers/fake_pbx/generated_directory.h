#pragma once

#include <nlohmann/json.hpp>

namespace peers::fake_pbx {

// A large directory for load tests: `users` domain users in groups of 100
// (ids from 100000, Latin and Cyrillic names, a few with "ДДС", office and
// mobile numbers, presence states including op_break and a word the app does
// not know) and `entries` domain address-book entries in groups of 100.
struct GeneratedDirectory {
    int users = 0;
    int entries = 0;

    // ContactUsersGroup and AddressGroup lists as the PBX sends them.
    nlohmann::ordered_json userGroups() const;
    nlohmann::ordered_json addressGroups() const;
};

}  // namespace peers::fake_pbx
