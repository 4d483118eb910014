// The two records of the service-bus sign-in.
#include "nimbo_api/pellix_records.h"

#include <gtest/gtest.h>

#include <functional>

#include "nimbo_api/errors.h"

namespace {

using nimbo::AuthRequest;
using nimbo::Json;
using nimbo::SuccessfulAuthResponse;

TEST(PellixRecords, AuthRequestWritesItsSevenKeysInOrderWithNullForNone) {
    const AuthRequest request{
        .grantType = "domain_credentials", .username = "operator", .password = "s3cret", .domain = "demo.pbx.test"};
    EXPECT_EQ(request.toJson().dump(),
              R"({"grantType":"domain_credentials","client_id":null,"username":"operator","password":"s3cret",)"
              R"("client_secret":null,"domain":"demo.pbx.test","refresh_token":null})");
    EXPECT_EQ(AuthRequest::fromJson(request.toJson()), request);
    EXPECT_EQ(request.toString().find("s3cret"), std::string::npos);
}

TEST(PellixRecords, ReplyReadsDefaultsForMissingKeysAndRefusesOtherTypes) {
    EXPECT_EQ(SuccessfulAuthResponse::fromJson(Json::parse(R"({"access_token":"abc","token_type":"Bearer"})")),
              (SuccessfulAuthResponse{.accessToken = "abc", .tokenType = "Bearer", .expiresIn = 0}));
    EXPECT_EQ(SuccessfulAuthResponse::fromJson(Json::parse(R"({"access_token":null,"expires_in":60})")),
              (SuccessfulAuthResponse{.expiresIn = 60}));
    for (const char* body : {R"({"access_token":5})", R"({"expires_in":60.5})", R"({"expires_in":"60"})"}) {
        EXPECT_THROW(SuccessfulAuthResponse::fromJson(Json::parse(body)), nimbo::JsonTypeError) << body;
    }
    const SuccessfulAuthResponse reply{.accessToken = "abc", .tokenType = "Bearer", .expiresIn = 60};
    EXPECT_EQ(reply.toJson().dump(), R"({"accessToken":"abc","tokenType":"Bearer","expiresIn":60})");
    EXPECT_EQ(reply.toString().find("abc"), std::string::npos);
    EXPECT_EQ(std::hash<SuccessfulAuthResponse>{}(reply), std::hash<SuccessfulAuthResponse>{}(reply));
}

}  // namespace
