#include "app/services/bus/broker_address.h"

#include <gtest/gtest.h>

namespace corvala {
namespace {

const BrokerCredentials fallback{.user = "tovik", .password = "tovik"};

struct AddressCase {
    std::string url;
    std::optional<BrokerAddress> expected;
};

class BrokerAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(BrokerAddressTest, ReadsTheDomainsUrl) {
    EXPECT_EQ(brokerAddress(GetParam().url, fallback), GetParam().expected) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, BrokerAddressTest,
    testing::Values(
        AddressCase{" AMQP://Oper:PaSS%2Fw@Bus.Example.Test:5673/Nimbo%2Fx ",
                    BrokerAddress{.host = "bus.example.test", .port = 5673, .virtualHost = "nimbo/x",
                                  .user = "oper", .password = "pass/w"}},
        AddressCase{"amqp://bus.example.test:5673",
                    BrokerAddress{.host = "bus.example.test", .port = 5673, .virtualHost = "/",
                                  .user = "tovik", .password = "tovik"}},
        // A password as the PBX writes it, not encoded.
        AddressCase{"amqp://oper:p#ss%@bus.example.test:5673/nimbo",
                    BrokerAddress{.host = "bus.example.test", .port = 5673, .virtualHost = "nimbo",
                                  .user = "oper", .password = "p#ss%"}},
        AddressCase{"amqps://bus.example.test/nimbo",
                    BrokerAddress{.tls = true, .host = "bus.example.test", .port = 5671, .virtualHost = "nimbo",
                                  .user = "tovik", .password = "tovik"}},
        AddressCase{"amqp://only-user@bus.example.test:5673/",
                    BrokerAddress{.host = "bus.example.test", .port = 5673, .virtualHost = "/",
                                  .user = "tovik", .password = "tovik"}},
        // Digits before a "?" or "#" would read as a port; a user may hold a "/".
        AddressCase{"amqp://oper:123?abc@bus.example.test:5673/nimbo",
                    BrokerAddress{.host = "bus.example.test", .port = 5673, .virtualHost = "nimbo",
                                  .user = "oper", .password = "123?abc"}},
        AddressCase{"amqps://oper:123#abc@bus.example.test/",
                    BrokerAddress{.tls = true, .host = "bus.example.test", .port = 5671, .virtualHost = "/",
                                  .user = "oper", .password = "123#abc"}},
        AddressCase{"amqp://dept/oper:pw@bus.example.test:5673/nimbo",
                    BrokerAddress{.host = "bus.example.test", .port = 5673, .virtualHost = "nimbo",
                                  .user = "dept/oper", .password = "pw"}},
        AddressCase{"amqp://bus.example.test/v@x",
                    BrokerAddress{.host = "bus.example.test", .port = 5672, .virtualHost = "v@x",
                                  .user = "tovik", .password = "tovik"}},
        AddressCase{"", std::nullopt}, AddressCase{"   ", std::nullopt},
        AddressCase{"a:b@c@d", std::nullopt}),
    [](const auto& info) { return "Url" + std::to_string(info.index); });

TEST(BrokerAddressLogText, LeavesTheCredentialsOut) {
    const std::pair<const char*, const char*> cases[] = {
        {"amqp://oper:p@ss@bus:5672/v", "amqp://bus:5672/v"},
        {"amqp://bus:5672/v", "amqp://bus:5672/v"},
        {"amqp://oper:123?abc@bus:5672/v", "amqp://bus:5672/v"},
        {"amqp://dept/oper:pw@bus:5672/v", "amqp://bus:5672/v"},
        {"oper:pw@bus:5672", "bus:5672"},
    };
    for (const auto& [url, logged] : cases) EXPECT_EQ(withoutUserInfo(url), logged) << url;
}

}  // namespace
}  // namespace corvala
