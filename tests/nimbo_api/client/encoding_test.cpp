// The small text rules of the REST client: percent-encoding, what may be
// logged, and reading a reply body by its charset.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "nimbo_api/client/http_reply.h"
#include "nimbo_api/client/log_safety.h"
#include "nimbo_api/client/uri_encoding.h"

namespace {

TEST(UriEncoding, KeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string text, query, segment;
    };
    const Case cases[] = {
        {"abc-._~XYZ09", "abc-._~XYZ09", "abc-._~XYZ09"},
        {"a b", "a+b", "a%20b"},
        {"+&=/?#%", "%2B%26%3D%2F%3F%23%25", "%2B%26%3D%2F%3F%23%25"},
        {"д", "%D0%B4", "%D0%B4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nimbo::encodeQueryComponent(c.text), c.query) << c.text;
        EXPECT_EQ(nimbo::encodePathSegment(c.text), c.segment) << c.text;
    }
    EXPECT_EQ(nimbo::encodeQuery({{"a", "1 2"}, {"b&", ""}}), "a=1+2&b%26=");
}

TEST(UriEncoding, PathParameterCannotNameAnotherPath) {
    for (const char* text : {"", ".", ".."}) {
        EXPECT_THROW(nimbo::encodePathSegment(text), std::invalid_argument) << text;
    }
}

TEST(LogSafety, MasksTheUserInformationOfEveryUrl) {
    struct Case {
        std::string text, masked;
    };
    const Case cases[] = {
        {"amqp://guest:pw@host:5672/vh", "amqp://***@host:5672/vh"},
        {R"({"a":"amqp:\/\/u:p@h\/","b":"https://x@y"})", R"({"a":"amqp:\/\/***@h\/","b":"https://***@y"})"},
        {"https://host/path?mail=a@b", "https://host/path?mail=a@b"},
        {"no url: here@there", "no url: here@there"},
        {"https://host", "https://host"},
        // Passwords are not escaped in the addresses the PBX hands out.
        {"amqp://rabbit:pa/ss@host:5672/vh", "amqp://***@host:5672/vh"},
        {"amqp://rabbit:pa?ss@host/ amqp://rabbit:pa#ss@host/", "amqp://***@host/ amqp://***@host/"},
        {"amqp://rabbit:p@s/s@host/", "amqp://***@host/"},
        {R"({"u":"amqp:\/\/rabbit:pa\/s\"s@h\/"})", R"({"u":"amqp:\/\/***@h\/"})"},
        {"https://host:8443/path?mail=a@b", "https://host:8443/path?mail=a@b"},
        // The event bus reads a broker URL's user information up to its last "@".
        {R"({"rabbitUrl":"amqp:\/\/user:123?abc@host\/"})", R"({"rabbitUrl":"amqp:\/\/***@host\/"})"},
        {"amqp://user:123#abc@host:5672/ amqp://dept/oper:pw@host/", "amqp://***@host:5672/ amqp://***@host/"},
    };
    for (const Case& c : cases) EXPECT_EQ(nimbo::maskUrlCredentials(c.text), c.masked) << c.text;
}

TEST(LogSafety, BodiesNamingPasswordOrTokenAreNotShown) {
    EXPECT_TRUE(nimbo::bodyMayBeShown(R"({"name":"x"})"));
    EXPECT_FALSE(nimbo::bodyMayBeShown("username=a&PassWord=b"));
    EXPECT_FALSE(nimbo::bodyMayBeShown(R"({"refresh_TOKEN":"x"})"));
}

TEST(HttpReply, BodyTextFollowsTheCharsetAndDefaultsToLatin1) {
    const std::string utf8 = "\xD0\xB4";  // "д"
    nimbo::HttpReply reply{200, {{"content-type", "text/plain; charset=UTF-8"}}, utf8};
    EXPECT_EQ(reply.bodyText(), utf8);
    reply.headers = {{"content-type", "text/plain"}};
    EXPECT_EQ(reply.bodyText(), "\xC3\x90\xC2\xB4");  // each byte read as Latin-1
    reply.headers = {{"content-type", "text/plain; charset=\"no-such-charset\""}};
    EXPECT_EQ(reply.bodyText(), "\xC3\x90\xC2\xB4");
}

}  // namespace
