/*
 * Converts a session between JSON and its record, and renders it as text for people to read.
 * fromJson() and toJson() share one set of keys, so a key renamed in one must be renamed in the
 * other.
 */
#include "app/models/authorization_data.h"

#include "app/models/json_fields.h"
#include "app/models/record_text.h"

namespace corvala {
namespace {

// The claims carry these flags as counts; written back they are 1 or 0.
bool claimFlag(const JsonFields& fields, std::string_view key) {
    // A missing claim counts as 0 and so as false. A count of 3 gives true, is written back as 1
    // and still reads as true.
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
    data.isRoot = fields.flag("is_root");
    // Unlike is_root above, which is read without a fallback, a missing read_only means false.
    data.isReadOnly = fields.flagOr("read_only", false);
    data.tariffCategoryId = fields.optionalInteger("tariff_category_id");
    data.domainAccountId = fields.integer("domain_account_id");
    data.token = fields.optionalText("token");
    data.refreshToken = fields.optionalText("refresh_token");
    data.applicationProxy = fields.optionalText("application_proxy");
    // password is still empty here: it has no key, so a session restored from JSON lacks it until
    // someone sets it.
    return data;
}

// Writes the tokens themselves, because fromJson() has to restore them; toString() is the form
// that hides them.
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

// A new sensitive member must go through secret() as the tokens and password do, since field() is
// for values that may be shown.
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

}  // namespace corvala
