// What the masking helpers leave of secrets in log texts.
#include <gtest/gtest.h>

#include "platform/core/log_mask.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(Mask, SecretNamesIgnoreCaseAndSeparators) {
    for (const char* name : {"token", "refresh_token", "accessToken", "X-Auth-Token", "password", "PASSWD", "pwd",
                             "client_secret", "Set-Cookie", "authorization", "api-key", "authCreds", "ha1", "digest"}) {
        EXPECT_TRUE(isSecretName(name)) << name;
    }
    for (const char* name : {"authData", "user_name", "domain_id", "passage", "response", "realm", ""}) {
        EXPECT_FALSE(isSecretName(name)) << name;
    }
}

TEST(Mask, UrlsLoseUserInformationAndSecretParameters) {
    const TextCase cases[] = {
        {"https://ivanov:pw@pbx.example/webapi?token=abc&page=2#top", "https://***@pbx.example/webapi?token=***&page=2#top"},
        {"amqp://guest@127.0.0.1:5672/", "amqp://***@127.0.0.1:5672/"},
        {"https://pbx.example/webapi/auth", "https://pbx.example/webapi/auth"},
        {"https://pbx.example/a?access_token=x&refresh_token=y", "https://pbx.example/a?access_token=***&refresh_token=***"},
        {"https://pbx.example/a?mail=a@b.c", "https://pbx.example/a?mail=a@b.c"},
        {"sip:101:secret@example.nimbo;transport=tcp", "sip:101:***@example.nimbo;transport=tcp"},
        {"sip:101@example.nimbo", "sip:101@example.nimbo"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maskUrl(c.input), c.expected) << c.input;
}

// A password may hold any character unescaped: the user information runs to
// the last "@", not to the first character that would end an authority.
TEST(Mask, UrlPasswordsHoldingAuthorityDelimitersAreMaskedWhole) {
    const TextCase cases[] = {
        {"amqp://rabbit:pa/ss@10.0.0.1:5672/vh", "amqp://***@10.0.0.1:5672/vh"},
        {"amqp://rabbit:pa?ss@10.0.0.1:5672/vh", "amqp://***@10.0.0.1:5672/vh"},
        {"amqp://rabbit:pa#ss@10.0.0.1:5672/vh", "amqp://***@10.0.0.1:5672/vh"},
        {"amqp://rabbit:p@ss@10.0.0.1:5672/vh", "amqp://***@10.0.0.1:5672/vh"},
        {"amqp://rabbit:1234/x@10.0.0.1:5672/vh", "amqp://***@10.0.0.1:5672/vh"},
        {"https://a@b.c:x/y?z#w@bus.example/auth?token=t", "https://***@bus.example/auth?token=***"},
        {"https://pbx.example:8443/a?mail=a@b.c", "https://pbx.example:8443/a?mail=a@b.c"},
        {"https://[::1]:8443/a?mail=a@b.c", "https://[::1]:8443/a?mail=a@b.c"},
        {"sip:101:se;cr?et@example.nimbo;transport=tcp", "sip:101:***@example.nimbo;transport=tcp"},
        {"sip:example.nimbo:5060;transport=tcp", "sip:example.nimbo:5060;transport=tcp"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskUrl(c.input), c.expected) << c.input;
}

// Whatever the URL's reader takes for user information is masked: a broker
// URL's runs to its last "@" (passwords and user names come unescaped); an
// HTTP URL's "@" after a port is a query's, as Qt reads it.
TEST(Mask, UserInformationIsWhatTheUrlsReaderTakesForIt) {
    const TextCase cases[] = {
        {"amqp://user:123?abc@host/", "amqp://***@host/"},
        {"amqp://user:123#abc@host:5672/vh", "amqp://***@host:5672/vh"},
        {"amqp://dept/oper:pw@host/", "amqp://***@host/"},
        {"AMQPS://dept/oper@host/vh", "AMQPS://***@host/vh"},
        {"amqp://host:5672/vh", "amqp://host:5672/vh"},
        {"https://pbx.example:8443?mail=a@b.c", "https://pbx.example:8443?mail=a@b.c"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskUrl(c.input), c.expected) << c.input;
}

TEST(Mask, HeadersKeepTheirSchemesAndCookieNames) {
    struct HeaderCase {
        const char* name;
        const char* value;
        const char* expected;
    };
    const HeaderCase cases[] = {
        {"Authorization", "Bearer eyJhbGciOi.x.y", "Bearer ***"},
        {"proxy-authorization", "Digest username=\"101\", response=\"abc\"", "Digest ***"},
        {"Authorization", "opaque", "***"},
        {"Cookie", "sid=abc; lang=ru", "sid=***; lang=***"},
        {"Set-Cookie", "sid=abc; Path=/; HttpOnly", "sid=***; Path=/; HttpOnly"},
        {"X-Refresh-Token", "abc", "***"},
        {"Content-Type", "application/json", "application/json"},
    };
    for (const auto& c : cases) EXPECT_EQ(maskHeader(c.name, c.value), c.expected) << c.name << ": " << c.value;
}

TEST(Mask, JsonMembersWithSecretNamesAreMaskedAtAnyDepth) {
    const Json session = Json::parse(
        R"({"arg":{"id":"5"},"parent":{"authData":{"user_name":"ivanov","token":"t","refresh_token":null},)"
        R"("accounts":[{"password":"p","realm":"*"}]}})");
    EXPECT_EQ(maskJson(session).dump(),
              R"({"arg":{"id":"5"},"parent":{"authData":{"user_name":"ivanov","token":"***","refresh_token":null},)"
              R"("accounts":[{"password":"***","realm":"*"}]}})");
    EXPECT_EQ(maskJsonText(R"({"windowType":"chat"})"), R"({"windowType":"chat"})");
    EXPECT_EQ(maskJsonText("--child-window"), "--child-window");
}

}  // namespace
}  // namespace platform
