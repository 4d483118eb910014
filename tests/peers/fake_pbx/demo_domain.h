#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "generated_directory.h"

namespace peers::fake_pbx {

// The fake's one PBX domain: its settings, users, groups and books, with the
// replies that derive from them made once at start. Read-only afterwards, so
// listener threads share it without locks.
class DemoDomain {
public:
    // Addresses that only the running fake knows.
    struct Links {
        std::string pellixUrl;  // base of the service-bus sign-in
        std::string rabbitUrl;  // the domain's AMQP broker
        std::string s112Url;    // the operator-card page
    };

    // The data that ships with the fake (demo_domain.json).
    static nlohmann::ordered_json defaultData();

    DemoDomain(const nlohmann::ordered_json& data, const Links& links);

    // Adds the groups of a generated directory to the domain's users and
    // address book; before the fake serves.
    void addGenerated(const GeneratedDirectory& generated);

    const std::string& domainName() const { return domainName_; }
    const nlohmann::ordered_json& domainSettings() const { return domainSettings_; }
    const nlohmann::ordered_json& domainContacts() const { return domainContacts_; }
    const nlohmann::ordered_json& contactUsers() const { return contactUsers_; }
    const nlohmann::ordered_json& callThemes() const { return callThemes_; }
    const nlohmann::ordered_json& callHistory() const { return callHistory_; }
    bool hasGroup(int groupId) const;

    // The user of that login name whose password matches; none otherwise.
    std::optional<int> signIn(std::string_view userName, std::string_view password) const;
    bool hasUser(int userId) const { return users_.contains(userId); }
    // The user whose login name or PIN a SIP address's user part is; none otherwise.
    std::optional<int> userOf(std::string_view sipUser) const;
    // JWT claims of the user's access token, without the time claims.
    const nlohmann::ordered_json& claims(int userId) const { return users_.at(userId).claims; }
    // AuthData of a sign-in, with empty "token" and "refresh_token".
    const nlohmann::ordered_json& authData(int userId) const { return users_.at(userId).authData; }
    const nlohmann::ordered_json& userSettings(int userId) const { return users_.at(userId).settings; }
    const nlohmann::ordered_json& personalContacts(int userId) const { return users_.at(userId).personalContacts; }

private:
    void checkReadable() const;

    struct User {
        std::string name;
        std::string password;
        nlohmann::ordered_json settings;
        nlohmann::ordered_json claims;
        nlohmann::ordered_json authData;
        nlohmann::ordered_json personalContacts;
    };

    std::string domainName_;
    nlohmann::ordered_json domainSettings_;
    nlohmann::ordered_json domainContacts_;
    nlohmann::ordered_json contactUsers_;
    nlohmann::ordered_json callThemes_;
    nlohmann::ordered_json callHistory_;
    std::map<int, User> users_;
    std::set<int> groupIds_;
};

}  // namespace peers::fake_pbx
