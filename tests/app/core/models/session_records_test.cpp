/*
 * Checks the session record built from access token claims, the set of tokens, and the user and
 * domain records taken from a session. One reader, AuthorizationData::fromJson, serves both the
 * claims and the JSON that the session writes itself, so the keys of both must agree. The password
 * lives only in memory: it is left out of the JSON and masked in the text form, where tokens are
 * masked as well. AppUser and Domain each have a signed-out form for when there is no session.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/models/record_forms.h"
#include "app/core/models/session_records.h"

using namespace corvala;
using Json = nlohmann::ordered_json;

namespace {

// Claims of an access token as the PBX issues them.
Json claims() {
    // Flags come in two shapes: user_is_supervisor and user_is_operator are integers, is_root and
    // read_only are bools. The claim exp has no place in the JSON the session writes, so the
    // reader has to tolerate claims it does not keep.
    return Json::parse(R"({
        "user_name": "ivanov", "user_display_name": "Ivan Ivanov", "user_id": 42,
        "user_is_supervisor": 0, "user_type": 2, "domain_name": "acme.example", "domain_id": 7,
        "user_is_operator": 1, "is_root": false, "read_only": true, "tariff_category_id": null,
        "domain_account_id": 9, "exp": 1700000000
    })");
}

// Changes one claim of a good set. An empty optional removes the key, while Json(nullptr) writes
// an explicit null, so a case can tell a missing claim from a null one.
Json claimsWith(const std::string& key, const std::optional<Json>& value) {
    Json json = claims();
    if (value) {
        json[key] = *value;
    } else {
        json.erase(key);
    }
    return json;
}

TEST(AuthorizationData, ReadsClaims) {
    const auto data = AuthorizationData::fromJson(claims());
    EXPECT_EQ(data.userName, "ivanov");
    EXPECT_EQ(data.userDisplayName, "Ivan Ivanov");
    EXPECT_EQ(data.userId, 42);
    EXPECT_EQ(data.userType, 2);
    EXPECT_EQ(data.domainName, "acme.example");
    EXPECT_EQ(data.domainId, 7);
    EXPECT_EQ(data.domainAccountId, 9);
    EXPECT_FALSE(data.isRoot);
    EXPECT_TRUE(data.isReadOnly);
    // The integer claims 0 and 1 become false and true.
    EXPECT_FALSE(data.isSupervisor);
    EXPECT_TRUE(data.isOperator);
    EXPECT_EQ(data.tariffCategoryId, std::nullopt);
    // These claims carry neither tokens nor a password, and the reader leaves such fields unset
    // instead of failing.
    EXPECT_EQ(data.token, std::nullopt);
    EXPECT_EQ(data.password, std::nullopt);
}

TEST(AuthorizationData, ClaimFlagsAndOptionalClaims) {
    // An integer flag is true for a value other than 0, so 3 reads as true. The supervisor flag
    // and read_only are false both when absent and when null, and the tariff category may be
    // absent as well.
    const struct {
        const char* key;
        std::optional<Json> value;  // none: the claim is absent
        // A plain function pointer is enough, as the lambdas capture nothing; each reads the field
        // that its claim feeds.
        bool (*read)(const AuthorizationData&);
        bool expected;
    } cases[] = {
        {"user_is_supervisor", Json(0), [](const AuthorizationData& d) { return d.isSupervisor; }, false},
        {"user_is_supervisor", std::nullopt, [](const AuthorizationData& d) { return d.isSupervisor; }, false},
        {"user_is_supervisor", Json(nullptr), [](const AuthorizationData& d) { return d.isSupervisor; }, false},
        {"user_is_supervisor", Json(3), [](const AuthorizationData& d) { return d.isSupervisor; }, true},
        {"user_is_operator", Json(0), [](const AuthorizationData& d) { return d.isOperator; }, false},
        {"user_is_operator", std::nullopt, [](const AuthorizationData& d) { return d.isOperator; }, false},
        {"read_only", std::nullopt, [](const AuthorizationData& d) { return d.isReadOnly; }, false},
        {"read_only", Json(nullptr), [](const AuthorizationData& d) { return d.isReadOnly; }, false},
        {"tariff_category_id", std::nullopt,
         [](const AuthorizationData& d) { return d.tariffCategoryId.has_value(); }, false},
        {"tariff_category_id", Json(4),
         [](const AuthorizationData& d) { return d.tariffCategoryId == 4; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.value ? c.value->dump() : "absent"));
        EXPECT_EQ(c.read(AuthorizationData::fromJson(claimsWith(c.key, c.value))), c.expected);
    }
}

TEST(AuthorizationData, MissingOrMistypedClaimFailsNamingRecordAndKey) {
    // A missing claim, a null and a wrong type give different messages. Types are not converted:
    // 42.0 is no integer although it is whole, 1 is no bool for is_root, and true is no integer
    // for user_is_supervisor. An optional claim such as the tariff category or the token still
    // fails when it is present with the wrong type.
    const struct {
        const char* key;
        std::optional<Json> value;
        const char* message;
    } cases[] = {
        {"is_root", std::nullopt, R"(AuthorizationData: "is_root" is missing)"},
        {"is_root", Json(1), R"(AuthorizationData: "is_root" must be a bool)"},
        {"user_name", std::nullopt, R"(AuthorizationData: "user_name" is missing)"},
        {"user_id", Json("42"), R"(AuthorizationData: "user_id" must be an integer)"},
        {"user_id", Json(42.0), R"(AuthorizationData: "user_id" must be an integer)"},
        {"user_is_supervisor", Json(true), R"(AuthorizationData: "user_is_supervisor" must be an integer)"},
        {"domain_account_id", std::nullopt, R"(AuthorizationData: "domain_account_id" is missing)"},
        {"domain_id", Json(nullptr), R"(AuthorizationData: "domain_id" must not be null)"},
        {"tariff_category_id", Json("basic"), R"(AuthorizationData: "tariff_category_id" must be an integer)"},
        {"token", Json(5), R"(AuthorizationData: "token" must be a text)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            AuthorizationData::fromJson(claimsWith(c.key, c.value));
            ADD_FAILURE() << "accepted";
        } catch (const RecordJsonError& error) {
            EXPECT_STREQ(error.what(), c.message);
            // The key is also available apart from the message, so a caller need not take it out
            // of the text.
            EXPECT_EQ(error.key(), c.key);
        }
    }
}

TEST(AuthorizationData, SessionRoundTripKeepsEverythingButThePassword) {
    // Starts from 3 to show that the flag is kept as a bool: it is written back as 1 below, not as
    // 3.
    auto session = AuthorizationData::fromJson(claimsWith("user_is_supervisor", Json(3)));
    session.token = "access-token";
    session.refreshToken = "refresh-token";
    session.password = "s3cret";
    session.applicationProxy = "relay.example:5000";
    session.tariffCategoryId = 4;

    const Json written = session.toJson();
    // The two integer flags must be written as 1 or 0 and not as bools, because the reader refuses
    // a bool for them. The password is set above but has no key here.
    EXPECT_EQ(written.dump(),
              R"({"user_name":"ivanov","user_display_name":"Ivan Ivanov","user_id":42,"user_type":2,)"
              R"("domain_name":"acme.example","domain_account_id":9,"domain_id":7,"is_root":false,)"
              R"("token":"access-token","refresh_token":"refresh-token","read_only":true,)"
              R"("user_is_supervisor":1,"user_is_operator":1,"tariff_category_id":4,)"
              R"("application_proxy":"relay.example:5000"})");
    // Holds the rule on its own: if the expected text above is ever changed, the password still
    // must not appear under any key.
    EXPECT_EQ(written.dump().find("s3cret"), std::string::npos);

    const auto read = AuthorizationData::fromJson(written);
    // Compares the JSON of both sessions, which leaves the password out of account; the next line
    // shows that it did not come back.
    EXPECT_EQ(read.toJson(), written);
    EXPECT_EQ(read.password, std::nullopt);
}

TEST(AuthorizationData, TextFormMasksTokensAndPassword) {
    auto session = AuthorizationData::fromJson(claims());
    session.token = "access-token";
    session.password = "s3cret";
    // A set token shows as *** and an unset one as null, so a log line can tell whether it was
    // there without showing its value.
    const std::string text = session.toString();
    EXPECT_EQ(text,
              "AuthorizationData(userName: ivanov, userDisplayName: Ivan Ivanov, userId: 42, userType: 2, "
              "domainName: acme.example, domainAccountId: 9, domainId: 7, isRoot: false, token: ***, "
              "refreshToken: null, isReadOnly: true, isSupervisor: false, isOperator: true, password: ***, "
              "tariffCategoryId: null, applicationProxy: null)");
}

TEST(TokenControl, TextFormNeverShowsATokenAndEqualityIsOverAllTokens) {
    const TokenControl tokens{.nimboApiToken = "a", .nimboApiRefreshToken = "b"};
    EXPECT_EQ(tokens.toString(), "TokenControl(nimboApiToken: ***, nimboApiRefreshToken: ***, pellixToken: null)");
    TokenControl other = tokens;
    EXPECT_EQ(other, tokens);
    // Sets the one token that was unset, so an equality over the two nimbo tokens alone would fail
    // here.
    other.pellixToken = "c";
    EXPECT_NE(other, tokens);
}

TEST(AppUserAndDomain, DerivedFromTheSessionOrSignedOut) {
    EXPECT_EQ(AppUser::signedOut(), AppUser::signedOut());
    EXPECT_EQ(AppUser::signedOut().toJson().dump(),
              R"({"anon":true,"userName":"???","userDisplayName":"???","userId":0,"userType":0,)"
              R"("isRoot":false,"isSupervisor":false,"isOperator":false})");
    EXPECT_EQ(Domain::signedOut().toJson().dump(), R"({"domainName":"???","domainAccountId":0,"domainId":0})");

    const auto session = AuthorizationData::fromJson(claims());
    // The session is split in two: the user's names, ids and rights go to AppUser with anon false,
    // and the three domain fields go to Domain. Neither text form contains a token.
    const AppUser user = AppUser::fromSession(session);
    EXPECT_NE(user, AppUser::signedOut());
    EXPECT_EQ(user.toString(),
              "AppUser(anon: false, userName: ivanov, userDisplayName: Ivan Ivanov, userId: 42, userType: 2, "
              "isRoot: false, isSupervisor: false, isOperator: true)");
    EXPECT_EQ(Domain::fromSession(session).toString(),
              "Domain(domainName: acme.example, domainAccountId: 9, domainId: 7)");
}

}  // namespace
