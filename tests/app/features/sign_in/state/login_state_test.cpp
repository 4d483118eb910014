// The login form's state: saved logins in offer order, the preselected login,
// the domain and username menus, the server choice, the proxies, the server's
// marks and when the form may go to the PBX.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/session/account/sign_in_flags.h"
#include "tests/app/features/sign_in/state/login_fixture.h"

namespace corvala::auth {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Keeps the order of the list, so a comparison with ElementsAre checks the offer order as well as
// the names. domainsOf does the same for the domains.
std::vector<std::string> usersOf(const std::vector<SavedLogin>& logins) {
    std::vector<std::string> users;
    for (const auto& login : logins) users.push_back(login.entry.username);
    return users;
}

std::vector<std::string> domainsOf(const std::vector<SavedLogin>& logins) {
    std::vector<std::string> domains;
    for (const auto& login : logins) domains.push_back(login.entry.domain);
    return domains;
}

// The tests store logins and settings before makeState(), because savedLogins, proxyList and
// autoLogin can be read from the new state at once. The domain, username and password stay empty
// until begin() fills them from the first offered login.
class LoginForms : public LoginFixture {};

TEST_F(LoginForms, WithoutSavedLoginsTheFormIsEmptyAndTheEndpointWaitsForADomain) {
    // The setting alone is not enough: with no saved login to preselect, the state's autoLogin
    // stays false.
    setSetting("autoLogin", true);
    auto form = makeState();
    (*form)->begin();
    const auto& state = form->state();
    EXPECT_EQ(state.domain, "");
    EXPECT_EQ(state.username, "");
    EXPECT_EQ(state.password, "");
    EXPECT_THAT(state.savedDomains, IsEmpty());
    EXPECT_THAT(state.domainUsers, IsEmpty());
    EXPECT_FALSE(state.autoLogin);
    EXPECT_EQ(endpoint(), "");

    (*form)->setDomain("pbx.example.org");
    EXPECT_EQ(endpoint(), productionHost);
}

TEST_F(LoginForms, OffersLoginsByUseWithThePreselectedOneFirstAndShowsIt) {
    save("one.test", "used1", 1);
    save("five.test", "used5", 5);
    save("three.test", "used3", 3);
    EXPECT_THAT(usersOf(makeState()->state().savedLogins), ElementsAre("used5", "used3", "used1"));

    // Key 0 is the entry saved first, "used1". By use the order is used5, used3, used1; the
    // preselected entry moves to the front and the others keep their order, which gives used1,
    // used5, used3.
    setSetting("last_credentials", 0);
    auto form = makeState();
    EXPECT_THAT(usersOf(form->state().savedLogins), ElementsAre("used1", "used5", "used3"));
    EXPECT_EQ(form->state().domain, "") << "the form is filled after the first frame";
    (*form)->begin();
    EXPECT_EQ(form->state().domain, "one.test");
    EXPECT_EQ(form->state().username, "used1");
    EXPECT_EQ(form->state().password, "secret");
    EXPECT_EQ(endpoint(), productionHost);
}

TEST_F(LoginForms, DomainMenuOffersEachDomainOnceAndAPickFillsTheFormFromIt) {
    save("a.test", "anna", 2);
    save("a.test", "boris", 1);
    save("b.test", "vera", 0, "vera-pw");
    auto form = makeState();
    (*form)->begin();
    EXPECT_THAT(domainsOf(form->state().savedDomains), ElementsAre("a.test", "b.test"));
    // The users offered are those of the domain on the form. Here begin() filled in anna of
    // a.test, the entry with the highest use, so boris is offered and vera is not.
    EXPECT_THAT(usersOf(form->state().domainUsers), ElementsAre("anna", "boris"));

    (*form)->setObscurePassword(false);
    (*form)->pickDomain(form->state().savedDomains[1]);
    const auto& state = form->state();
    EXPECT_EQ(state.domain, "b.test");
    EXPECT_EQ(state.username, "vera");
    EXPECT_EQ(state.password, "vera-pw");
    // The password was made visible before the pick. Filling in another entry's password hides it
    // again.
    EXPECT_TRUE(state.obscurePassword);
    EXPECT_THAT(usersOf(state.domainUsers), ElementsAre("vera"));
    EXPECT_THAT(domainsOf(state.savedDomains), ElementsAre("a.test", "b.test"));
}

TEST_F(LoginForms, OnlyAStoredKeyOfASavedEntryPreselectsIt) {
    // With a use of 9 against 1, this entry leads whenever nothing is preselected. A case that
    // shows "first" therefore means the setting was passed over, and "second" means its key was
    // taken.
    save("a.test", "first", 9);
    const store::Key second = save("b.test", "second", 1);
    struct Case {
        const char* setting;
        store::Value value;
        LoginPlace place;
        const char* shown;
    };
    using enum LoginPlace;
    // The login screen goes by "last_credentials", while changeUser and reRegister go by
    // "backing_last_credentials". A key counts as an integer or as its decimal text. A username,
    // an unknown 77 and -1 all fall back to the order by use.
    const Case cases[] = {
        {"last_credentials", store::Value(second.integer()), screen, "second"},
        {"last_credentials", store::Value(std::to_string(second.integer())), screen, "second"},
        {"last_credentials", store::Value(std::string("second")), screen, "first"},
        {"last_credentials", store::Value(77), screen, "first"},
        {"last_credentials", store::Value(-1), screen, "first"},
        {"last_credentials", store::Value(second.integer()), changeUser, "first"},
        {"backing_last_credentials", store::Value(second.integer()), changeUser, "second"},
        {"backing_last_credentials", store::Value(second.integer()), reRegister, "second"},
        {"backing_last_credentials", store::Value(second.integer()), screen, "first"},
    };
    for (const auto& c : cases) {
        setSetting(c.setting, c.value);
        auto form = makeState(c.place);
        (*form)->begin();
        EXPECT_EQ(form->state().username, c.shown) << c.setting << " case " << (&c - cases);
        // Without this a key stored by one case would still preselect in the next. The member
        // needs this-> because the using enum above brings in an enumerator that is also called
        // screen.
        this->screen.box("settings").clear();
    }
}

TEST_F(LoginForms, AutomaticSignInIsDueOnlyForAPreselectedLoginBeforeTheFirstEntry) {
    const store::Key saved = save("a.test", "anna", 1);
    struct Case {
        bool preselected;
        bool autoLoginSetting;
        bool firstEntryDone;
        LoginPlace place;
        bool autoLogin;
    };
    using enum LoginPlace;
    // On the login screen three things must hold together: a preselected login, the setting and no
    // first entry yet. The second to fourth cases each break one of them. reRegister signs in by
    // itself with none of them met, and changeUser does not even with the same three values set.
    const Case cases[] = {
        {true, true, false, screen, true},
        {false, true, false, screen, false},
        {true, false, false, screen, false},
        {true, true, true, screen, false},
        {false, false, true, reRegister, true},
        {true, true, false, changeUser, false},
    };
    for (const auto& c : cases) {
        if (c.preselected) setSetting("last_credentials", saved.integer());
        setSetting("autoLogin", c.autoLoginSetting);
        this->screen.scope().set(firstEntryDoneProvider, c.firstEntryDone);
        // begin() is left out on purpose, as the flag is decided when the state is built.
        EXPECT_EQ(makeState(c.place)->state().autoLogin, c.autoLogin) << "case " << (&c - cases);
        this->screen.box("settings").clear();
    }
}

TEST_F(LoginForms, EachTestDomainSelectsTheTestApiAndAnyOtherTheProduction) {
    auto form = makeState();
    // Spaces around the domain are dropped and the rest must match whole: " alpha.test " selects
    // the test host, but "alpha.testx" selects production although it starts with a test domain.
    for (const auto& domain : testDomains) {
        (*form)->setDomain(QString::fromStdString(" " + domain + " "));
        EXPECT_EQ(endpoint(), testHost) << domain;
        (*form)->setDomain(QString::fromStdString(domain + "x"));
        EXPECT_EQ(endpoint(), productionHost) << domain;
    }
}

TEST_F(LoginForms, ProxiesAreOfferedAndAStoredValueOfTheWrongKindOffersNone) {
    setSetting("proxies", store::Value::TextList{"sip:p1.test", "sip:p2.test"});
    EXPECT_THAT(makeState()->state().proxyList, ElementsAre("sip:p1.test", "sip:p2.test"));

    // A single text where a list is expected does not throw. It yields an empty list and a log
    // line with "loginform: ".
    setSetting("proxies", std::string("sip:p1.test"));
    EXPECT_THAT(makeState()->state().proxyList, IsEmpty());
    EXPECT_THAT(main.log.lines, ::testing::Contains(::testing::HasSubstr("loginform: ")));
}

TEST_F(LoginForms, AnEditOfDomainUsernamePasswordOrCaptchaRemovesEveryServerMark) {
    using enum LoginErrorTypes;
    auto form = makeState();
    const std::vector<LoginErrorTypes> all = {username, password, captcha, endpoint, domain};
    // With no mark on the field the answer is nullopt. Once the field is marked, the label passed
    // in comes back followed by ": please check value".
    EXPECT_EQ((*form)->validateApiError(password, "Password"), std::nullopt);
    // The marks are set anew for each setter, so every one of the four has to clear the whole list
    // by itself, including marks of fields it does not edit.
    for (auto edit : {&LoginNotifier::setDomain, &LoginNotifier::setUsername, &LoginNotifier::setPassword,
                      &LoginNotifier::setCaptchaText}) {
        (*form)->setFieldErrors(all);
        EXPECT_EQ((*form)->validateApiError(password, "Password"), "Password: please check value");
        ((**form).*edit)("typed");
        EXPECT_THAT(form->state().fieldErrors, IsEmpty());
    }
    (*form)->setFieldErrors(all);
    (*form)->setProxy("sip:proxy.test");
    EXPECT_THAT(form->state().fieldErrors, ElementsAreArray(all)) << "the proxy has no mark";
}

// Whether an attempt goes on to the PBX: the required fields hold text
// without a server mark, a captcha that is shown has an answer, and the
// login screen's form is on screen (not while it signs in by itself).
TEST(LoginFormValidity, RequiredFieldsMarksCaptchaAndTheHiddenForm) {
    // Used bare, the picture makes a form without an answer invalid. One case puts a data: prefix
    // before it, and "@@" stands for a value that cannot be shown and so asks for no answer.
    const QString picture = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC";
    LoginState filled;
    filled.domain = "d.test";
    filled.username = "u";
    filled.password = "p";
    struct Case {
        const char* name;
        LoginState state;
        bool popup;
        bool valid;
    };
    // Copies the valid form and applies one change, so a case's verdict comes from that change and
    // not from another missing field. The shared filled state stays as it is.
    const auto with = [&](auto change) {
        LoginState state = filled;
        change(state);
        return state;
    };
    const Case cases[] = {
        {"filled", filled, false, true},
        {"no password", with([](LoginState& s) { s.password.clear(); }), false, false},
        {"no domain", with([](LoginState& s) { s.domain.clear(); }), true, false},
        {"a marked username", with([](LoginState& s) { s.fieldErrors = {LoginErrorTypes::username}; }), false, false},
        {"an endpoint mark only", with([](LoginState& s) { s.fieldErrors = {LoginErrorTypes::endpoint}; }), false,
         true},
        {"a captcha without answer", with([&](LoginState& s) { s.captchaImage = picture; }), false, false},
        {"a captcha answered", with([&](LoginState& s) {
             s.captchaImage = "data:image/png;base64," + picture;
             s.captchaText = "42";
         }),
         false, true},
        {"an answered captcha marked", with([&](LoginState& s) {
             s.captchaImage = picture;
             s.captchaText = "42";
             s.fieldErrors = {LoginErrorTypes::captcha};
         }),
         false, false},
        {"a captcha that is no picture", with([](LoginState& s) { s.captchaImage = "@@"; }), false, true},
        {"the screen signing in by itself", with([](LoginState& s) { s.autoLogin = true; }), false, false},
        {"a dialog signing in by itself", with([](LoginState& s) { s.autoLogin = true; }), true, true},
    };
    // The popup flag matters for a form that signs in by itself: with autoLogin set,
    // formValid(false) refuses and formValid(true) accepts. Missing fields are refused either way.
    for (const auto& c : cases) EXPECT_EQ(c.state.formValid(c.popup), c.valid) << c.name;
}

}  // namespace
}  // namespace corvala::auth
