// How an error reply of the PBX becomes an exception of the API family.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "nimbo_api/errors.h"

namespace {

using nimbo::ApiReturnedCodeException;
using nimbo::ApiReturnedCodeWithDetailsException;

// The exception held by `failure` when it is an E; it lives as long as `failure`.
template <class E>
const E* as(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const E& error) {
        return &error;
    } catch (...) {
    }
    return nullptr;
}

TEST(ApiExceptions, BodiesWithoutAReadableErrorMapGiveThePlainException) {
    for (const char* body : {"<html>oops</html>", "", "[]", R"({"message": "x"})", R"({"errors": null})",
                             R"({"errors": ["a"]})", R"({"errors": {"password": {"invalid": 3}}})"}) {
        const auto failure = ApiReturnedCodeWithDetailsException::fromReply(body, 400);
        EXPECT_EQ(as<ApiReturnedCodeWithDetailsException>(failure), nullptr) << body;
        ASSERT_NE(as<ApiReturnedCodeException>(failure), nullptr) << body;
        EXPECT_EQ(as<ApiReturnedCodeException>(failure)->statusCode(), 400) << body;
    }
}

TEST(ApiExceptions, ErrorMapGivesFieldAndOtherErrorsInOrder) {
    const auto failure = ApiReturnedCodeWithDetailsException::fromReply(
        R"({"errors": {"password": {"invalid": "Wrong", "short": "Short"}, "captcha_image": "AAAA", "skipped": 1,
                       "domain": {}}})",
        400);
    const auto* error = as<ApiReturnedCodeWithDetailsException>(failure);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->statusCode(), 400);
    ASSERT_EQ(error->fieldErrors().size(), 2u);
    EXPECT_EQ(error->fieldErrors()[0], (nimbo::FieldErrors{"password", {{"invalid", "Wrong"}, {"short", "Short"}}}));
    EXPECT_EQ(error->fieldErrors()[1], (nimbo::FieldErrors{"domain", {}}));
    EXPECT_EQ(error->otherErrors(), (std::vector<nimbo::ErrorData>{{"captcha_image", "AAAA"}}));
    // Look-ups ignore case; the log text names keys, never messages or data.
    EXPECT_EQ(error->getFieldErrors("PASSWORD")->errors.size(), 2u);
    EXPECT_EQ(error->getOtherError("Captcha_Image")->message, "AAAA");
    EXPECT_FALSE(error->getFieldErrors("captcha_image"));
    EXPECT_EQ(std::string(error->what()).find("AAAA"), std::string::npos);
}

TEST(ApiExceptions, EmptyErrorMapGivesDetailsWithEmptyLists) {
    const auto failure = ApiReturnedCodeWithDetailsException::fromReply(R"({"errors": {}})", 422);
    const auto* error = as<ApiReturnedCodeWithDetailsException>(failure);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->statusCode(), 422);
    EXPECT_TRUE(error->fieldErrors().empty());
    EXPECT_TRUE(error->otherErrors().empty());
}

TEST(ApiExceptions, RequestInternalErrorIsNoApiException) {
    const nimbo::RequestInternalError error;
    EXPECT_EQ(dynamic_cast<const nimbo::ApiException*>(static_cast<const platform::AppException*>(&error)), nullptr);
}

}  // namespace
