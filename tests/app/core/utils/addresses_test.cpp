/*
 * Checks the helpers that turn typed or received text into SIP addresses, those that read an
 * address back for display, and two small id and hash helpers. dialAddress() and userAddress()
 * build addresses and refuse text that is more than a plain user part with, for dialling, an
 * optional host. inDomain() and toGuiUri() go the other way and judge an address by its host. The
 * address tests are tables run by one loop, all against the domain acme.example, so a row's result
 * depends on how its host compares with that name.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "app/core/utils/addresses.h"

using namespace utils;

namespace {

const QString kDomain = QStringLiteral("acme.example");

// The origin matters only for a well-formed address with a foreign host: the user may dial it,
// text from outside may not. Everything else is accepted or refused alike for both.
TEST(DialAddress, OneRuleForWhatTheUserDialsAndWhatComesFromOutside) {
    using enum DialOrigin;
    const struct {
        const char* dialled;
        DialOrigin origin;
        const char* uri;  // "" when refused
    } cases[] = {
        {"101", user, "sip:101@acme.example"},
        {"sip:101", user, "sip:101@acme.example"},
        {"101@", user, "sip:101@acme.example"},
        {"101@acme.example", outside, "sip:101@acme.example"},
        {"sip:101@ACME.example", outside, "sip:101@acme.example"},
        {" \t+7901123*#\n", outside, "sip:+7901123*#@acme.example"},
        {"ann.lee_2-b", outside, "sip:ann.lee_2-b@acme.example"},
        // The user may call another domain; a number from outside may not.
        {"101@other.example", user, "sip:101@other.example"},
        {"sip:101@other.example", user, "sip:101@other.example"},
        {"101@other.example", outside, ""},
        {"200@127.0.0.1", outside, ""},
        // Nothing may carry a port, parameters, headers or a second address.
        {"999@127.0.0.1:5099?X-Injected=yes", user, ""},
        {"999@acme.example:5099", outside, ""},
        {"999@acme.example;transport=tcp", user, ""},
        {"999?X-Injected=yes", outside, ""},
        {"999;maddr=127.0.0.1", outside, ""},
        {"999@acme.example@127.0.0.1", user, ""},
        {"\"x\" <sip:999@acme.example>", outside, ""},
        {"9%40127.0.0.1", outside, ""},
        {"+7 901 123", user, ""},
        {"99\r\nX-Injected: yes", outside, ""},
        {"SIP:101", user, ""},
        {"", user, ""},
        {"sip:", user, ""},
        {"@acme.example", outside, ""},
    };
    // Exactly kMaxUserBytes characters are still accepted; one more is refused below.
    const std::string longest(kMaxUserBytes, '7');
    // 1 << 20 is 1048576 characters, far beyond the limit, to show that very long input is refused
    // as well.
    const std::string megabyte(1 << 20, '7');
    EXPECT_EQ(dialAddress(longest, "acme.example", DialOrigin::outside).uri, "sip:" + longest + "@acme.example");
    EXPECT_FALSE(dialAddress(longest + "7", "acme.example", DialOrigin::user).accepted());
    EXPECT_FALSE(dialAddress(megabyte, "acme.example", DialOrigin::user).accepted());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialled);
        const DialAddress address = dialAddress(c.dialled, "acme.example", c.origin);
        EXPECT_EQ(address.uri, c.uri);
        // A refused address has an empty uri, and accepted() must agree with it; the refusal text
        // is printed when the two differ.
        EXPECT_EQ(address.accepted(), !std::string(c.uri).empty()) << address.refusal;
    }
}

// Every address the program makes for a user (a chat's, a subscription's, a
// file offer's, the operator card's caller) comes from one builder.
TEST(UserAddress, OnlyANumberOrAUserNameOfBoundedLengthBecomesAnAddress) {
    // The result has no "sip:" prefix, and nothing is trimmed or repaired: "101 " with a trailing
    // space is refused here, while dialAddress() would cut the space. A host in the user part is
    // refused too, since the domain is added by the builder.
    const struct {
        std::string user;
        std::optional<std::string> address;
    } cases[] = {
        {"101", "101@acme.example"},
        {"ann.lee_2-b", "ann.lee_2-b@acme.example"},
        {"+7901*#", "+7901*#@acme.example"},
        {std::string(kMaxUserBytes, 'a'), std::string(kMaxUserBytes, 'a') + "@acme.example"},
        {std::string(kMaxUserBytes + 1, 'a'), std::nullopt},
        {std::string(1 << 20, '7'), std::nullopt},
        {"101;transport=tcp", std::nullopt},
        {"101?X-Injected=yes", std::nullopt},
        {"101>,<sip:999", std::nullopt},
        {"101@other.example", std::nullopt},
        {"101 ", std::nullopt},
        {"", std::nullopt},
    };
    // Only the first 40 characters are printed on failure, because one row is a megabyte long.
    for (const auto& c : cases) EXPECT_EQ(userAddress(c.user, "acme.example"), c.address) << c.user.substr(0, 40);
}

// Only the host says whose an address is; a display name or a longer host does not.
TEST(InDomain, TheHostAloneIsTheDomain) {
    // The host is compared as a whole and without regard to case. A port, a parameter or a further
    // label after acme.example makes it another host, and a text without a host, like "101", is in
    // no domain. An address inside the quoted display name does not count.
    const struct {
        const char* text;
        bool inDomain;
    } cases[] = {
        {R"("Anna Petrova" <sip:101@acme.example>)", true},
        {"sip:101@ACME.EXAMPLE", true},
        {"101@acme.example", true},
        {R"("sip:ann@acme.example" <sip:ann@other.example>)", false},
        {"<sip:ann@acme.example.other>", false},
        {"<sip:ann@acme.example:5070>", false},
        {"sip:ann@acme.example;transport=tcp", false},
        {"101", false},
        {"sip:x@evil.example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(inDomain(QString::fromUtf8(c.text), kDomain), c.inDomain) << c.text;
    // An empty host would equal an empty domain; the answer must still be no, so that an unset
    // domain claims no address.
    EXPECT_FALSE(inDomain(QStringLiteral("sip:101@"), QString()));
}

TEST(ToGuiUri, ShowsTheUserPartOnlyForAnAddressOfTheDomainInEveryForm) {
    // An address of the domain is cut to its user part, while a foreign one keeps its host and
    // loses only the display name, brackets and "sip:". The user __callback of the own domain is
    // shown by its display name instead, with a leading 8 dropped: "89161234567" gives
    // "9161234567", but "79161234567" stays as it is. Without a display name, or on a foreign
    // host, __callback itself is shown.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {R"("Anna Petrova" <sip:101@acme.example>)", "101"},
        {"<sip:101@acme.example>", "101"},
        {"sip:101@acme.example", "101"},
        {"sip:101@ACME.EXAMPLE", "101"},
        {"101@acme.example", "101"},
        {"101", "101"},
        {"sip:101@other.example", "101@other.example"},
        // A display name must not hide the host.
        {R"("x" <sip:ann@other.example>)", "ann@other.example"},
        {"<sip:ann@other.example>", "ann@other.example"},
        {R"("sip:ann@acme.example" <sip:ann@other.example>)", "ann@other.example"},
        {R"("x" <sip:ann@acme.example.other>)", "ann@acme.example.other"},
        {R"("x" <sip:ann@acme.example:5070>)", "ann@acme.example:5070"},
        {"sip:ann@acme.example;transport=tcp", "ann@acme.example;transport=tcp"},
        {R"("89161234567" <sip:__callback@acme.example>)", "9161234567"},
        {R"("79161234567" <sip:__callback@acme.example>)", "79161234567"},
        {R"("89161234567" <sip:__callback@other.example>)", "__callback@other.example"},
        {"sip:__callback@acme.example", "__callback"},
        {"Anna sip:101@acme.example", "101"},
        {R"("a <b>" <sip:101@acme.example>;tag=x)", "101"},
        // What is no header or URI stays whole, whatever its brackets enclose.
        {"200@127.0.0.1:5099>;x=<sip:999", "200@127.0.0.1:5099>;x=<sip:999"},
        {R"("x" <sip:200@127.0.0.1:5099>;x=<sip:999>)", R"("x" <sip:200@127.0.0.1:5099>;x=<sip:999>)"},
        {"200@127.0.0.1;x=sip:999", "200@127.0.0.1;x=sip:999"},
        {"x<y> <sip:999@acme.example>", "x<y> <sip:999@acme.example>"},
        {"sip:", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toGuiUri(QString::fromUtf8(c.text), kDomain), QString::fromUtf8(c.shown));
    }
}

TEST(RandomString, TwentyFourUrlSafeCharactersEndingInPadding) {
    // 22 characters of 6 bits each hold 16 bytes with 4 bits to spare, so base64 pads them with
    // two "=" to 24 characters. The "-" and "_" stand where plain base64 has "+" and "/".
    static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]{22}==$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = randomString();
        EXPECT_EQ(id.size(), 24);
        EXPECT_TRUE(urlSafe.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // A set drops duplicates, so a size of 50 means that no id came up twice.
    EXPECT_EQ(seen.size(), 50);
}

TEST(GenerateMd5, LowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(generateMd5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(generateMd5(QStringLiteral("password")), QStringLiteral("5f933566e6a228758725650790720349"));
    // The six Cyrillic letters take two bytes each in UTF-8, and the hash is taken over those 12
    // bytes; another encoding would give another hash.
    EXPECT_EQ(generateMd5(QStringLiteral("Привет")), QStringLiteral("8a669e9418750c81ab90ae159a8ec410"));
}

}  // namespace
