/*
 * Turns the claims of a session into a record and back to JSON, and cuts the narrower user and
 * domain records out of it. A session enters through AuthorizationData::fromJson;
 * AppUser::fromSession and Domain::fromSession then copy their share of its fields, so a later
 * change to the session does not reach a user or domain already made. The text forms go through
 * RecordText, where tokens and the password are passed as secrets and other fields as plain
 * values.
 */
#include "app/core/models/session_records.h"

#include "app/core/models/record_forms.h"

namespace corvala {

namespace {

// The claims carry these flags as counts; written back they are 1 or 0.
bool claimFlag(const JsonFields& fields, std::string_view key) {
    // A missing count reads as 0, and so does a negative one as far as the flag goes: 3 gives
    // true, while 0, -1 and no key give false.
    return fields.optionalInteger(key).value_or(0) > 0;
}

}  // namespace

AuthorizationData AuthorizationData::fromJson(const Json& json) {
    const JsonFields fields(json, "AuthorizationData");
    // Read in the order the claims are documented, so that the first fault
    // reported is the same whatever else is wrong.
    AuthorizationData data;
    data.userName = fields.text("user_name");
    data.userDisplayName = fields.text("user_display_name");
    data.userId = fields.integer("user_id");
    data.isSupervisor = claimFlag(fields, "user_is_supervisor");
    data.userType = fields.integer("user_type");
    data.domainName = fields.text("domain_name");
    data.domainId = fields.integer("domain_id");
    data.isOperator = claimFlag(fields, "user_is_operator");
    // Unlike the supervisor and operator claims, this one is read as a real boolean, not as a
    // count.
    data.isRoot = fields.flag("is_root");
    // A session without this key is taken as one that may write.
    data.isReadOnly = fields.flagOr("read_only", false);
    data.tariffCategoryId = fields.optionalInteger("tariff_category_id");
    data.domainAccountId = fields.integer("domain_account_id");
    // Tokens may be absent, so a session without them still loads and holds empty optionals.
    data.token = fields.optionalText("token");
    data.refreshToken = fields.optionalText("refresh_token");
    data.applicationProxy = fields.optionalText("application_proxy");
    return data;
}

// Uses the same snake_case keys that fromJson() reads; a key renamed on one side must be renamed
// on the other. Counts are not kept exactly: a supervisor claim of 3 is written back as 1.
Json AuthorizationData::toJson() const {
    return Json{
        {"user_name", userName},
        {"user_display_name", userDisplayName},
        {"user_id", userId},
        {"user_type", userType},
        {"domain_name", domainName},
        {"domain_account_id", domainAccountId},
        {"domain_id", domainId},
        {"is_root", isRoot},
        {"token", nullable(token)},
        {"refresh_token", nullable(refreshToken)},
        {"read_only", isReadOnly},
        {"user_is_supervisor", isSupervisor ? 1 : 0},
        {"user_is_operator", isOperator ? 1 : 0},
        {"tariff_category_id", nullable(tariffCategoryId)},
        {"application_proxy", nullable(applicationProxy)},
    };
}

// The password appears here although toJson() leaves it out, so it must stay a secret() entry, as
// must any credential added later.
std::string AuthorizationData::toString() const {
    return RecordText("AuthorizationData")
        .field("userName", userName)
        .field("userDisplayName", userDisplayName)
        .field("userId", userId)
        .field("userType", userType)
        .field("domainName", domainName)
        .field("domainAccountId", domainAccountId)
        .field("domainId", domainId)
        .field("isRoot", isRoot)
        .secret("token", token)
        .secret("refreshToken", refreshToken)
        .field("isReadOnly", isReadOnly)
        .field("isSupervisor", isSupervisor)
        .field("isOperator", isOperator)
        .secret("password", password)
        .field("tariffCategoryId", tariffCategoryId)
        .field("applicationProxy", applicationProxy)
        .str();
}

// Sets anon to false explicitly, because the member defaults to true for the signed-out user.
// Read-only state, tariff category and tokens are not carried over.
AppUser AppUser::fromSession(const AuthorizationData& session) {
    return {
        .anon = false,
        .userName = session.userName,
        .userDisplayName = session.userDisplayName,
        .userId = session.userId,
        .userType = session.userType,
        .isRoot = session.isRoot,
        .isSupervisor = session.isSupervisor,
        .isOperator = session.isOperator,
    };
}

// The keys are camelCase here, unlike the session's snake_case, so AuthorizationData::fromJson()
// cannot read this form.
Json AppUser::toJson() const {
    return Json{
        {"anon", anon},
        {"userName", userName},
        {"userDisplayName", userDisplayName},
        {"userId", userId},
        {"userType", userType},
        {"isRoot", isRoot},
        {"isSupervisor", isSupervisor},
        {"isOperator", isOperator},
    };
}

std::string AppUser::toString() const {
    return RecordText("AppUser")
        .field("anon", anon)
        .field("userName", userName)
        .field("userDisplayName", userDisplayName)
        .field("userId", userId)
        .field("userType", userType)
        .field("isRoot", isRoot)
        .field("isSupervisor", isSupervisor)
        .field("isOperator", isOperator)
        .str();
}

// The initializers must follow the order in which the struct declares its members, or the code
// does not compile.
Domain Domain::fromSession(const AuthorizationData& session) {
    return {.domainName = session.domainName,
            .domainAccountId = session.domainAccountId,
            .domainId = session.domainId};
}

Json Domain::toJson() const {
    return Json{{"domainName", domainName}, {"domainAccountId", domainAccountId}, {"domainId", domainId}};
}

std::string Domain::toString() const {
    return RecordText("Domain")
        .field("domainName", domainName)
        .field("domainAccountId", domainAccountId)
        .field("domainId", domainId)
        .str();
}

// Each field is a credential, so none is passed to field().
std::string TokenControl::toString() const {
    return RecordText("TokenControl")
        .secret("nimboApiToken", nimboApiToken)
        .secret("nimboApiRefreshToken", nimboApiRefreshToken)
        .secret("pellixToken", pellixToken)
        .str();
}

}  // namespace corvala
