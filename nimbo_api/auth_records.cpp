/*
 * Converts the three sign-in records from and to JSON and gives each a text form and a hash.
 * Reading goes through a FieldReader that is given the record's name; toString works on the result
 * of toJson, so its text follows the JSON keys. A new field has to be added to fromJson, toJson
 * and hashCode alike, and to the masked keys if it is secret, while the defaulted equality picks
 * it up by itself.
 */
#include "nimbo_api/auth_records.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

AuthData AuthData::fromJson(const Json& json) {
    const FieldReader r(json, "AuthData");
    // Designated initializers must stand in the order in which the struct declares its fields, so
    // a reordered struct needs a reordered list here.
    return AuthData{
        .userId = r.number("user_id"),
        .isSupervisor = r.flag("is_supervisor"),
        .isRoot = r.flag("is_root"),
        .userType = r.number("user_type"),
        .readOnly = r.flag("read_only"),
        .captchaImage = r.text("captcha_image"),
        .hash = r.text("hash"),
        .node = r.text("node"),
        .token = r.text("token"),
        .refreshToken = r.text("refresh_token"),
    };
}

Json AuthData::toJson() const {
    // The two optional numbers go through nullable; the other fields are plain values with no
    // absent state.
    return Json::object({
        {"user_id", nullable(userId)},
        {"is_supervisor", isSupervisor},
        {"is_root", isRoot},
        {"user_type", nullable(userType)},
        {"read_only", readOnly},
        {"captcha_image", captchaImage},
        {"hash", hash},
        {"node", node},
        {"token", token},
        {"refresh_token", refreshToken},
    });
}

// The masked names are JSON keys, not member names: it must say refresh_token, because the text is
// made from toJson.
std::string AuthData::toString() const { return textForm(toJson(), {"hash", "token", "refresh_token"}); }

// Takes the same fields as the equality, so equal records get equal hashes.
std::size_t AuthData::hashCode() const {
    return recordHash<AuthData>(userId, isSupervisor, isRoot, userType, readOnly, captchaImage, hash, node, token,
                                refreshToken);
}

AuthPost_RequestBody AuthPost_RequestBody::fromJson(const Json& json) {
    const FieldReader r(json, "AuthPost$RequestBody");
    return AuthPost_RequestBody{
        .username = r.optionalText("username"),
        .password = r.optionalText("password"),
        .domain = r.optionalText("domain"),
        .captcha = r.optionalText("captcha"),
        .fingerprint = r.optionalText("fingerprint"),
    };
}

Json AuthPost_RequestBody::toJson() const {
    // All five keys are written, also for a field that holds no value.
    return Json::object({
        {"username", nullable(username)},
        {"password", nullable(password)},
        {"domain", nullable(domain)},
        {"captcha", nullable(captcha)},
        {"fingerprint", nullable(fingerprint)},
    });
}

std::string AuthPost_RequestBody::toString() const { return textForm(toJson(), {"password"}); }

std::size_t AuthPost_RequestBody::hashCode() const {
    return recordHash<AuthPost_RequestBody>(username, password, domain, captcha, fingerprint);
}

RefreshTokenRequest RefreshTokenRequest::fromJson(const Json& json) {
    const FieldReader r(json, "RefreshTokenRequest");
    // Both fields are read as optional text, so an absent token stays distinct from an empty one,
    // unlike the plain strings of AuthData.
    return RefreshTokenRequest{
        .refreshToken = r.optionalText("refresh_token"),
        .fingerprint = r.optionalText("fingerprint"),
    };
}

Json RefreshTokenRequest::toJson() const {
    return Json::object({
        {"refresh_token", nullable(refreshToken)},
        {"fingerprint", nullable(fingerprint)},
    });
}

std::string RefreshTokenRequest::toString() const { return textForm(toJson(), {"refresh_token"}); }

std::size_t RefreshTokenRequest::hashCode() const { return recordHash<RefreshTokenRequest>(refreshToken, fingerprint); }

}  // namespace nimbo
