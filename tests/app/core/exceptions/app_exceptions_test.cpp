// The app's exceptions and how any failure is worded for the user.
#include <gtest/gtest.h>

#include <exception>
#include <optional>
#include <stdexcept>

#include "app/core/box_store/store_error.h"
#include "app/core/exceptions/app_exceptions.h"
#include "app/core/exceptions/failure_text.h"
#include "app/core/l10n/message_lookup.h"
#include "nimbo_api/errors.h"

using namespace corvala;

namespace {

TEST(Exceptions, RegistrationFailureIsASipAndAppExceptionWithItsStatus) {
    try {
        throw SipRegException(telvox::PjsipStatusCode::pjsipScInternalServerError, "takes too long");
    } catch (const SipException& error) {
        // Catching by reference to the base class keeps the object's real type, so this cast
        // succeeds; for a different type it would throw std::bad_cast and fail the test.
        const auto& registration = dynamic_cast<const SipRegException&>(error);
        EXPECT_EQ(registration.code(), telvox::PjsipStatusCode::pjsipScInternalServerError);
        EXPECT_EQ(registration.reason(), "takes too long");
        EXPECT_STREQ(error.what(),
                     "SipRegException(code: PjsipStatusCode.pjsipScInternalServerError, reason: takes too long)");
    }
    EXPECT_THROW(throw DeviceException(), AppException);
}

// An exception_ptr cannot be looked into directly, so the failure is thrown again and caught by
// reference, which keeps its real type for failureText(). Loading the language switches it for the
// whole process, not just for this call. A failure not derived from std::exception would leave the
// function uncaught.
QString textOf(const std::exception_ptr& failure, const char* language = "en") {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return failureText(l10n::CorvalaLocalizations::load(language), error, "https://pbx.example/webapi");
    }
}

TEST(FailureText, EachKindReadsAsItsCatalogueText) {
    l10n::MessageLookup::instance().load("en");
    // Wording shared by the failures that have no text of their own, the last five rows below.
    const QString general = "System error during authentication, please contact developer";
    // Failures are held as exception_ptr, so one array can take unrelated types without slicing
    // them; fromReply() already returns such a pointer. The 422 reply marks the password field,
    // yet without a place of failure it reads as its plain status.
    const struct {
        const char* kind;
        std::exception_ptr failure;
        QString text;
    } cases[] = {
        {"registration",
         std::make_exception_ptr(SipRegException(telvox::PjsipStatusCode::pjsipScForbidden, "Forbidden")),
         "SIP register error [PjsipStatusCode.pjsipScForbidden], detailed: Forbidden"},
        {"PBX status", std::make_exception_ptr(nimbo::ApiReturnedCodeException(500)),
         "Error loading data from API: error code 500"},
        {"PBX status with details",
         nimbo::ApiReturnedCodeWithDetailsException::fromReply(R"({"errors": {"password": {"invalid": "x"}}})", 422),
         "Error loading data from API: error code 422"},
        {"service bus status", std::make_exception_ptr(nimbo::ApiReturnedPellixException(401)),
         "Error authenticating in Tarnell ESB: status code 401"},
        {"no answer", std::make_exception_ptr(nimbo::RequestInternalError()),
         "Error connecting to https://pbx.example/webapi"},
        {"closed token gate", std::make_exception_ptr(nimbo::TokenRequestException()), general},
        {"redirect", std::make_exception_ptr(nimbo::ApiRedirectException()), general},
        {"device", std::make_exception_ptr(DeviceException()), general},
        {"fault of the family", std::make_exception_ptr(store::StoreError("damaged")), general},
        {"foreign exception", std::make_exception_ptr(std::runtime_error("x")), general},
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.failure), c.text) << c.kind;
}

TEST(FailureText, TheSignInAndTheCaptchaReloadWordSomeKindsTheirOwnWay) {
    l10n::MessageLookup::instance().load("en");
    using enum FailurePlace;
    // This reply and the next have the same status and the same field mark and differ in the
    // captcha picture alone, so a different result for them comes from the picture.
    const auto marked = nimbo::ApiReturnedCodeWithDetailsException::fromReply(
        R"({"errors": {"password": {"invalid": "x"}}})", 400);
    const auto withPicture = nimbo::ApiReturnedCodeWithDetailsException::fromReply(
        R"({"errors": {"password": {"invalid": "x"}, "captcha_image": "data:image/png;base64,AA=="}})", 400);
    const auto refused = std::make_exception_ptr(nimbo::ApiReturnedCodeException(429));
    const auto unanswered = std::make_exception_ptr(nimbo::RequestInternalError());
    const auto redirect = std::make_exception_ptr(nimbo::ApiRedirectException());
    const QString connecting = "Error connecting to https://pbx.example/webapi";
    // An empty optional means that failureText() gives no text at all. Some failures appear with
    // several places: 429 gives the status text in automaticSignIn but the captcha text in
    // captchaReload, and a redirect gives the connection text in signIn but the system error in
    // general, which is a FailurePlace here and not a text.
    const struct {
        const char* kind;
        std::exception_ptr failure;
        FailurePlace place;
        std::optional<QString> text;
    } cases[] = {
        {"field marks", marked, signIn, std::nullopt},
        {"field marks with a picture", withPicture, signIn, std::nullopt},
        {"automatic, field marks", marked, automaticSignIn, std::nullopt},
        {"automatic, a picture", withPicture, automaticSignIn,
         "Unable to authenticate using saved data: captcha is required"},
        {"a PBX that keeps moving", redirect, signIn, connecting},
        {"no answer", unanswered, signIn, connecting},
        {"status", refused, automaticSignIn, "Error loading data from API: error code 429"},
        {"redirect elsewhere", redirect, general, "System error during authentication, please contact developer"},
        {"reload refused", refused, captchaReload, "Captcha is required, cannot auto-login"},
        {"reload unanswered", unanswered, captchaReload, std::nullopt},
    };
    for (const auto& c : cases) {
        // This overload takes the exception_ptr itself together with the place, so nothing is
        // rethrown here.
        EXPECT_EQ(failureText(l10n::CorvalaLocalizations::load("en"), c.failure, "https://pbx.example/webapi", c.place), c.text)
            << c.kind;
    }
}

TEST(FailureText, FollowsTheLanguageButTheConnectionTextIsNotLocalised) {
    EXPECT_EQ(textOf(std::make_exception_ptr(nimbo::ApiReturnedCodeException(500)), "ru"),
              QString::fromUtf8("Ошибка загрузки данных из АПИ: код 500"));
    EXPECT_EQ(textOf(std::make_exception_ptr(nimbo::RequestInternalError()), "ru"),
              "Error connecting to https://pbx.example/webapi");
    // textOf() left Russian loaded in the shared lookup, and later tests in the same process would
    // start with it.
    l10n::MessageLookup::instance().load("en");
}

}  // namespace
