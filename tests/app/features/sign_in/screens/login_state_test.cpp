// The login's state: saved logins in offer order, the preselected login, the
// domain and username menus, the server choice and the proxies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/session/account/sign_in_flags.h"
#include "login_fixture.h"

namespace corvala::auth::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The tests store saved logins and settings, build a login state from them and read it directly,
// without going through a form. What is stored has to be there before makeState, while the fields
// stay empty until begin fills them from the preselected login or, failing that, the first one
// offered. Later edits go through the state's setters, which also choose the server and drop the
// server's marks. This helper and the next reduce a list of logins to one name each, so that its
// order can be matched.
std::vector<std::string> usersOf(const std::vector<SavedLogin>& logins) {
    std::vector<std::string> users;
    for (const auto& login : logins) users.push_back(login.entry.username);
    return users;
}

// Duplicates are kept, so a domain offered twice would fail the match.
std::vector<std::string> domainsOf(const std::vector<SavedLogin>& logins) {
    std::vector<std::string> domains;
    for (const auto& login : logins) domains.push_back(login.entry.domain);
    return domains;
}

// Within this namespace the fixture hides the class under test, which is therefore written
// auth::LoginState further down.
class LoginState : public LoginFixture {};

TEST_F(LoginState, WithoutSavedLoginsTheFormIsEmptyAndTheEndpointWaitsForADomain) {
    // The setting alone is not enough: with no login to preselect, autoLogin stays false below.
    setSetting("autoLogin", true);
    auto state = makeState();
    state->begin();
    EXPECT_EQ(state->domain(), "");
    EXPECT_EQ(state->username(), "");
    EXPECT_EQ(state->password(), "");
    EXPECT_THAT(state->savedDomains(), IsEmpty());
    EXPECT_THAT(state->domainUsers(), IsEmpty());
    EXPECT_FALSE(state->autoLogin());
    EXPECT_EQ(endpoint(), "");

    state->setDomain("pbx.example.org");
    EXPECT_EQ(endpoint(), productionHost);
}

TEST_F(LoginState, OffersLoginsByUseWithThePreselectedOneFirstAndShowsIt) {
    // Saved out of order on purpose: the use counts 1, 5, 3 must come back as 5, 3, 1.
    save("one.test", "used1", 1);
    save("five.test", "used5", 5);
    save("three.test", "used3", 3);
    EXPECT_THAT(usersOf(makeState()->savedLogins()), ElementsAre("used5", "used3", "used1"));

    // Key 0 is the record saved first, used1. It moves to the front despite its lowest count, and
    // the other two keep their order by use.
    setSetting("last_credentials", 0);
    auto state = makeState();
    EXPECT_THAT(usersOf(state->savedLogins()), ElementsAre("used1", "used5", "used3"));
    EXPECT_EQ(state->domain(), "") << "the form is filled after the first frame";
    state->begin();
    EXPECT_EQ(state->domain(), "one.test");
    EXPECT_EQ(state->username(), "used1");
    EXPECT_EQ(state->password(), "secret");
    EXPECT_EQ(endpoint(), productionHost);
}

TEST_F(LoginState, DomainMenuOffersEachDomainOnceAndAPickFillsTheFormFromIt) {
    // The counts 2, 1, 0 put anna first, so the form starts at a.test and the username menu lists
    // that domain's two users.
    save("a.test", "anna", 2);
    save("a.test", "boris", 1);
    save("b.test", "vera", 0, "vera-pw");
    auto state = makeState();
    state->begin();
    EXPECT_THAT(domainsOf(state->savedDomains()), ElementsAre("a.test", "b.test"));
    EXPECT_THAT(usersOf(state->domainUsers()), ElementsAre("anna", "boris"));

    // The password is made visible first, so that the pick hiding it again can be seen.
    state->setObscurePassword(false);
    state->pickDomain(state->savedDomains()[1]);
    EXPECT_EQ(state->domain(), "b.test");
    EXPECT_EQ(state->username(), "vera");
    EXPECT_EQ(state->password(), "vera-pw");
    EXPECT_TRUE(state->obscurePassword());
    EXPECT_THAT(usersOf(state->domainUsers()), ElementsAre("vera"));
    // Picking b.test changes the users offered but does not move it ahead in the domain menu.
    EXPECT_THAT(domainsOf(state->savedDomains()), ElementsAre("a.test", "b.test"));
}

TEST_F(LoginState, OnlyAStoredKeyOfASavedEntryPreselectsIt) {
    // With 9 uses against 1, this login is shown whenever nothing is preselected, so "second" can
    // appear only through the setting.
    save("a.test", "first", 9);
    const store::Key second = save("b.test", "second", 1);
    struct Case {
        const char* setting;
        store::Value value;
        bool popup;
        const char* shown;
    };
    // The key counts as a number or as its digits in text. Other text, the unused key 77 and -1
    // fall back to the most used login. A popup reads only the backing setting, and a main window
    // only the plain one.
    const Case cases[] = {
        {"last_credentials", store::Value(second.integer()), false, "second"},
        {"last_credentials", store::Value(std::to_string(second.integer())), false, "second"},
        {"last_credentials", store::Value(std::string("second")), false, "first"},
        {"last_credentials", store::Value(77), false, "first"},
        {"last_credentials", store::Value(-1), false, "first"},
        {"last_credentials", store::Value(second.integer()), true, "first"},
        {"backing_last_credentials", store::Value(second.integer()), true, "second"},
        {"backing_last_credentials", store::Value(second.integer()), false, "first"},
    };
    for (const auto& c : cases) {
        setSetting(c.setting, c.value);
        auto state = makeState({.popup = c.popup});
        state->begin();
        EXPECT_EQ(state->username(), c.shown) << c.setting << " case " << (&c - cases) << " popup " << c.popup;
        // Without this, the last_credentials left by the sixth row would preselect "second" in the
        // last row, which expects "first".
        screen.box("settings").clear();
    }
}

TEST_F(LoginState, AutomaticSignInIsDueOnlyForAPreselectedLoginBeforeTheFirstEntry) {
    const store::Key saved = save("a.test", "anna", 1);
    struct Case {
        bool preselected;
        bool autoLoginSetting;
        bool firstEntryDone;
        LoginOptions options;
        bool autoLogin;
    };
    // The first row meets every condition, and the next three each break one of them. In a popup
    // autoStart decides instead: the fifth row signs in with everything else against it, the sixth
    // does not although the rest matches the first.
    const Case cases[] = {
        {true, true, false, {}, true},
        {false, true, false, {}, false},
        {true, false, false, {}, false},
        {true, true, true, {}, false},
        {false, false, true, {.popup = true, .autoStart = true}, true},
        {true, true, false, {.popup = true}, false},
    };
    for (const auto& c : cases) {
        if (c.preselected) setSetting("last_credentials", saved.integer());
        setSetting("autoLogin", c.autoLoginSetting);
        screen.scope().set(firstEntryDoneProvider, c.firstEntryDone);
        EXPECT_EQ(makeState(c.options)->autoLogin(), c.autoLogin)
            << c.preselected << c.autoLoginSetting << c.firstEntryDone << c.options.popup;
        // A row that is not preselected writes no key, so the first row's key would otherwise
        // still count in the second.
        screen.box("settings").clear();
    }
}

TEST_F(LoginState, EachTestDomainSelectsTheTestApiAndAnyOtherTheProduction) {
    auto state = makeState();
    for (const auto& domain : testDomains) {
        // The spaces show that the domain is trimmed before it is compared.
        state->setDomain(QString::fromStdString(" " + domain + " "));
        EXPECT_EQ(endpoint(), testHost) << domain;
        // One more character must be enough to leave the test API, so a match by prefix would fail
        // here.
        state->setDomain(QString::fromStdString(domain + "x"));
        EXPECT_EQ(endpoint(), productionHost) << domain;
    }
}

TEST_F(LoginState, ProxiesAreOfferedAndAStoredValueOfTheWrongKindOffersNone) {
    setSetting("proxies", store::Value::TextList{"sip:p1.test", "sip:p2.test"});
    EXPECT_THAT(makeState()->proxyList(), ElementsAre("sip:p1.test", "sip:p2.test"));

    // A single text in place of a list is not taken as a list of one; it offers nothing and leaves
    // a line in the log.
    setSetting("proxies", std::string("sip:p1.test"));
    EXPECT_THAT(makeState()->proxyList(), IsEmpty());
    EXPECT_THAT(main.log.lines, ::testing::Contains(::testing::HasSubstr("loginform: ")));
}

TEST_F(LoginState, AnEditOfDomainUsernameOrPasswordRemovesEveryServerMark) {
    using enum LoginErrorTypes;
    auto state = makeState();
    const std::vector<LoginErrorTypes> all = {username, password, captcha, endpoint, domain};
    // The starting point: without marks there is no error to report for the password.
    EXPECT_EQ(state->validateApiError(password, "Password"), std::nullopt);
    for (auto edit : {&auth::LoginState::setDomain, &auth::LoginState::setUsername,
                      &auth::LoginState::setPassword}) {
        // Set again in each round, since the edit before has removed all five, including those for
        // the captcha and the endpoint.
        state->setFieldErrors(all);
        EXPECT_EQ(state->validateApiError(password, "Password"), "Password: please check value");
        (state.get()->*edit)("typed");
        EXPECT_THAT(state->fieldErrors(), IsEmpty());
    }
    state->setFieldErrors(all);
    state->setProxy("sip:proxy.test");
    // The match covers the order too, so the proxy's edit must leave the list exactly as it was
    // set.
    EXPECT_THAT(state->fieldErrors(), ElementsAreArray(all)) << "the proxy has no mark";
}

}  // namespace
}  // namespace corvala::auth::test
