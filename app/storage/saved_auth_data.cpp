/*
 * Holds one sign-in entry with its comparison and its text for the log.
 */
#include "app/storage/saved_auth_data.h"

#include <tuple>

namespace corvala {

// The parameters run domain, password, proxy, username, unlike the members; a swapped pair of
// texts still compiles, so check the order at each call.
SavedAuthData::SavedAuthData(std::string domain, std::string password, std::optional<std::string> proxy,
                             std::string username, bool lastUsed, std::int64_t used)
    : username(std::move(username)),
      domain(std::move(domain)),
      password(std::move(password)),
      used(used),
      lastUsed(lastUsed),
      proxy(std::move(proxy)) {}

std::string SavedAuthData::toString() const {
    return "SavedAuthData(username: " + username + ", domain: " + domain +
           ", password: " + (password.empty() ? "" : "***") + ", used: " + std::to_string(used) +
           ", lastUsed: " + (lastUsed ? "true" : "false") + ", proxy: " + proxy.value_or("null") + ")";
}

// Compares the real password, so two entries can differ while their log texts are the same.
bool operator==(const SavedAuthData& a, const SavedAuthData& b) {
    return std::tie(a.username, a.domain, a.password, a.used, a.lastUsed, a.proxy) ==
           std::tie(b.username, b.domain, b.password, b.used, b.lastUsed, b.proxy);
}

}  // namespace corvala
