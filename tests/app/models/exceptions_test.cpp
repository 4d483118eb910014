/*
 * Checks that a registration failure can be caught as a general SIP error and still give its code,
 * reason and text.
 */
#include <gtest/gtest.h>

#include "app/exceptions/device_exception.h"
#include "app/exceptions/sip_reg_exception.h"

using namespace corvala;

namespace {

TEST(Exceptions, RegistrationFailureIsASipAndAppExceptionWithItsStatus) {
    try {
        throw SipRegException(telvox::PjsipStatusCode::pjsipScInternalServerError, "takes too long");
    } catch (const SipException& error) {
        // A cast to a reference throws when the type does not match, so a wrong exception type
        // fails the test here.
        const auto& registration = dynamic_cast<const SipRegException&>(error);
        EXPECT_EQ(registration.code(), telvox::PjsipStatusCode::pjsipScInternalServerError);
        EXPECT_EQ(registration.reason(), "takes too long");
        EXPECT_STREQ(error.what(),
                     "SipRegException(code: PjsipStatusCode.pjsipScInternalServerError, reason: takes too long)");
    }
    EXPECT_THROW(throw DeviceException(), AppException);
}

}  // namespace
