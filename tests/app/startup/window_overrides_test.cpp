// A window's state scope starts signed in as its instance.
#include <gtest/gtest.h>

#include "app/instance/instance_handles.h"
#include "app/startup/window_overrides.h"
#include "platform/state/scope.h"
#include "support/main_instance.h"

namespace corvala {
namespace {

// Two scopes are made from one instance, before and after its sign-in, to show that the session is
// taken over as a scope starts.
TEST(WindowOverrides, TheSignInStateStartsFromTheInstance) {
    test::MainInstance main;
    {
        // Ends with its block, so it is gone before the instance signs in.
        platform::state::Scope signedOut(windowOverrides(*main.instance));
        EXPECT_EQ(signedOut.read(authorizationDataProvider), nullptr);
    }
    // With no scope alive at this point, the overrides made below are what brings the session into
    // the new one.
    main.instance->setAuthData(test::MainInstance::user(false));
    platform::state::Scope signedIn(windowOverrides(*main.instance));
    const auto session = signedIn.read(authorizationDataProvider);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->userName, "ivanov");

    // The session from the instance is just the starting value; setting null in the scope must
    // replace it.
    signedIn.set(authorizationDataProvider, nullptr);
    EXPECT_EQ(signedIn.read(authorizationDataProvider), nullptr) << "the sign-out still clears it";
}

}  // namespace
}  // namespace corvala
