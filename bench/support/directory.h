/*
 * Builds a contact list in memory for benchmarks, deriving the fields from the index, so equal
 * arguments give equal lists.
 */
#pragma once

#include <string>
#include <vector>

#include "app/core/models/contact_records.h"

namespace bench {

// A domain's directory of `size` users; none of them has the number 99999999.
inline std::vector<corvala::Contact> domainDirectory(int size, const std::string& domainName) {
    std::vector<corvala::Contact> contacts;
    // A negative size would become a huge count here and make reserve throw.
    contacts.reserve(static_cast<std::size_t>(size));
    for (int n = 0; n < size; ++n) {
        // For n = 5: id 5, "User 5", "user5", pin 1005.
        contacts.push_back({.id = n,
                            .contactType = corvala::ContactType::domainUsers,
                            .displayName = "User " + std::to_string(n),
                            .name = "user" + std::to_string(n),
                            .pin = 1000 + n,
                            .domainName = domainName});
    }
    return contacts;
}

}  // namespace bench
