#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/store/stored_record.h"

namespace corvala {

// One saved sign-in entry of the box "auth_data" (an encrypted box).
class SavedAuthData : public store::StoredRecord {
public:
    SavedAuthData(std::string domain, std::string password, std::optional<std::string> proxy, std::string username,
                  bool lastUsed = false, std::int64_t used = 0);

    std::string username;
    std::string domain;
    // The password when the user asked to be remembered, otherwise "".
    std::string password;
    // How many times the entry was used to sign in.
    std::int64_t used;
    bool lastUsed;
    std::optional<std::string> proxy;

    // The log form; a password shows only whether there is one.
    std::string toString() const;
    friend bool operator==(const SavedAuthData& a, const SavedAuthData& b);
};

}  // namespace corvala
