/*
 * Builds the domain's replies once from a JSON document and afterwards only looks them up. The
 * constructor lays each user's settings over shared defaults, derives memberships, token claims
 * and sign-in data from the result, and then fills the groups with the contact entries made on the
 * way. addGenerated appends more groups and has to run before other threads read the domain. Both
 * end in checkReadable, which throws when the app's record readers reject the outcome.
 */
#include "demo_domain.h"

#include <openssl/evp.h>

#include <cstdio>
#include <stdexcept>

#include "nimbo_api/auth_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/user_settings.h"

namespace peers::fake_pbx {

// Without extern, a const array at namespace scope would be private to this source file and could
// not refer to a definition elsewhere.
extern const char kDemoDomainJson[];

using nlohmann::ordered_json;

namespace {

// The SIP digest credential (HA1) that the PBX hands out as "hash".
std::string digestHash(const std::string& user, const std::string& realm, const std::string& password) {
    // The realm is part of the hashed text, so a credential made for one domain name does not fit
    // another.
    const std::string text = user + ":" + realm + ":" + password;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 is not available");
    }
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // Room for two hex digits and the closing zero. The padding matters: byte 0x0A must give
        // "0a", so that the 16 bytes of an MD5 digest always make 32 characters.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

// Lists the numbers twice, as bare values in "numbers" and as the full objects in "numbersList".
// The settings hold isOperator as a number, which becomes a bool here: 0 is false, 1 or more is
// true. A key absent from both the user's entry and the defaults makes at throw.
ordered_json contactUser(const ordered_json& settings, const ordered_json& numbersList) {
    auto numbers = ordered_json::array();
    for (const auto& number : numbersList) numbers.push_back(number.at("number"));
    return {{"id", settings.at("id")},
            {"name", settings.at("name")},
            {"displayName", settings.at("displayName")},
            {"position", settings.at("position")},
            {"isOperator", settings.at("isOperator").get<int>() > 0},
            {"pin", settings.at("pin")},
            {"state", settings.at("state")},
            {"numbers", numbers},
            {"numbersList", numbersList}};
}

// Reads every element of a reply array with the app's own record reader.
template <class Record>
void readEach(const ordered_json& array) {
    for (const ordered_json& element : array) Record::fromJson(element);
}

}  // namespace

ordered_json DemoDomain::defaultData() {
    return ordered_json::parse(kDemoDomainJson);
}

DemoDomain::DemoDomain(const ordered_json& data, const Links& links)
    : domainSettings_(data.at("domainSettings")),
      domainContacts_(data.at("domainContacts")),
      contactUsers_(ordered_json::array()),
      callThemes_(data.at("callThemes")),
      callHistory_(data.at("callHistory")) {
    domainName_ = domainSettings_.at("domainName").get<std::string>();
    // The running fake's addresses replace any that the data carries, in this object's own copy of
    // the settings.
    domainSettings_["s112Url"] = links.s112Url;
    domainSettings_["s112"] = {{"rabbitUrl", links.rabbitUrl}, {"pellixUrl", links.pellixUrl}};

    const ordered_json& groups = data.at("userGroups");
    const ordered_json& domainClaims = data.at("claims");
    // Contact entries by user id, collected in the first loop for the group loop below, which
    // copies them; a user in two groups thus appears in both.
    std::map<int, ordered_json> contactUsers;
    for (const ordered_json& entry : data.at("users")) {
        User user;
        user.settings = data.at("userDefaults");
        // Replaces whole top-level keys: an object or array in the user's entry takes the place of
        // the default one and is not merged with it.
        user.settings.update(entry.at("settings"));
        const int id = user.settings.at("id").get<int>();
        user.name = user.settings.at("name").get<std::string>();
        user.password = entry.at("password").get<std::string>();

        auto memberships = ordered_json::array();
        for (const ordered_json& group : groups) {
            const ordered_json& members = group.at("users");
            // The order of a group's user list sets the priority, counted from 1. In group 3 with
            // users [12, 10], user 10 gets priority 2 and membership id 3 * 1000 + 10 = 3010.
            // These ids stay distinct as long as user ids are below 1000.
            for (size_t position = 0; position < members.size(); ++position) {
                if (members[position].get<int>() != id) continue;
                const int groupId = group.at("id").get<int>();
                memberships.push_back({{"id", groupId * 1000 + id},
                                       {"userId", id},
                                       {"groupId", groupId},
                                       {"groupName", group.at("name")},
                                       {"priority", static_cast<int>(position) + 1}});
            }
        }
        user.settings["funcgroups"] = memberships;

        // Supervisor and operator flags keep the number form of the settings here, whereas
        // authData below turns the supervisor number into a bool.
        user.claims = {{"user_name", user.name},
                       {"user_display_name", user.settings.at("displayName")},
                       {"user_id", id},
                       {"user_is_supervisor", user.settings.at("isSupervisor")},
                       {"user_type", entry.at("userType")},
                       {"domain_name", domainName_},
                       {"domain_id", domainSettings_.at("id")},
                       {"user_is_operator", user.settings.at("isOperator")},
                       {"is_root", user.settings.at("isRoot")},
                       {"read_only", entry.at("readOnly")},
                       {"tariff_category_id", domainClaims.at("tariff_category_id")},
                       {"domain_account_id", domainClaims.at("domain_account_id")},
                       {"application_proxy", domainClaims.at("application_proxy")}};

        // The hash is computed only for users whose entry sets sipDigest, with the login name as
        // user and the domain name as realm; the others get an empty string.
        user.authData = {{"user_id", id},
                         {"is_supervisor", user.settings.at("isSupervisor").get<int>() > 0},
                         {"is_root", user.settings.at("isRoot")},
                         {"user_type", entry.at("userType")},
                         {"read_only", entry.at("readOnly")},
                         {"captcha_image", ""},
                         {"hash", entry.at("sipDigest").get<bool>() ? digestHash(user.name, domainName_, user.password)
                                                                    : std::string()},
                         {"node", "node-1"},
                         {"token", ""},
                         {"refresh_token", ""}};
        user.personalContacts = entry.at("personalContacts");
        contactUsers[id] = contactUser(user.settings, entry.at("numbersList"));
        // The move has to come last, because the contact entry above still reads the user's
        // settings.
        users_.emplace(id, std::move(user));
    }

    for (const ordered_json& group : groups) {
        auto members = ordered_json::array();
        // A member id that belongs to no user makes at throw, so such data fails at construction.
        for (const ordered_json& id : group.at("users")) members.push_back(contactUsers.at(id.get<int>()));
        contactUsers_.push_back(
            {{"id", group.at("id")}, {"name", group.at("name")}, {"pin", group.at("pin")}, {"users", members}});
        groupIds_.insert(group.at("id").get<int>());
    }
    checkReadable();
}

// The replies go out as they are made here, not through the app's records,
// so that they keep the PBX's own number forms; the app's readers must still
// accept every one of them, or the fake would serve what the app rejects.
void DemoDomain::checkReadable() const {
    // The records read here are discarded; what counts is whether a reader throws. The new error
    // names the demo data as the source and keeps the reader's own message.
    try {
        nimbo::DomainSettings::fromJson(domainSettings_);
        readEach<nimbo::AddressGroup>(domainContacts_);
        readEach<nimbo::ContactUsersGroup>(contactUsers_);
        readEach<nimbo::Calltheme>(callThemes_);
        for (const auto& [id, user] : users_) {
            nimbo::User::fromJson(user.settings);
            nimbo::AuthData::fromJson(user.authData);
            readEach<nimbo::AddressGroup>(user.personalContacts);
        }
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("demo domain data does not read as PBX records: ") + error.what());
    }
}

void DemoDomain::addGenerated(const GeneratedDirectory& generated) {
    for (ordered_json& group : generated.userGroups()) {
        // The id must be read before the next line moves the group away.
        groupIds_.insert(group.at("id").get<int>());
        contactUsers_.push_back(std::move(group));
    }
    // Address groups go into the address book alone; hasGroup answers for user groups only, so
    // their ids are not recorded.
    for (ordered_json& group : generated.addressGroups()) domainContacts_.push_back(std::move(group));
    checkReadable();
}

bool DemoDomain::hasGroup(int groupId) const {
    return groupIds_.contains(groupId);
}

std::optional<int> DemoDomain::signIn(std::string_view userName, std::string_view password) const {
    for (const auto& [id, user] : users_) {
        // Both comparisons are exact, letter case included, and a wrong password gives the same
        // empty result as an unknown name.
        if (user.name == userName && user.password == password) return id;
    }
    return std::nullopt;
}

std::optional<int> DemoDomain::userOf(std::string_view sipUser) const {
    for (const auto& [id, user] : users_) {
        // Users are tried in ascending id order and the first match wins: if user 10 has the PIN
        // "200" and user 11 the login name "200", the answer is 10. A missing PIN, or one that is
        // not a string, leaves just the login name to match.
        const auto pin = user.settings.find("pin");
        if (user.name == sipUser || (pin != user.settings.end() && pin->is_string() && *pin == sipUser)) return id;
    }
    return std::nullopt;
}

}  // namespace peers::fake_pbx
