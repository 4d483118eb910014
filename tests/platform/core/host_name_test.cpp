#include "platform/core/host_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// What a list of hosts (the trusted SIP hosts) may hold, and what people put
// there by mistake.
TEST(HostName, HostNamesAndAddressesAreTakenAndAddressesWithMoreAreNot) {
    const std::pair<const char*, bool> cases[] = {
        {"pbx.example", true},
        {"PBX-2.Example.", true},
        {"localhost", true},
        {"10.0.0.7", true},
        {"::1", true},
        {"fe80::1:2", true},
        {"10.0.0.7:5060", false},
        {"pbx.example:5060", false},
        {"[::1]", false},
        {"[::1]:5060", false},
        {"sip:pbx.example", false},
        {"pbx@example", false},
        {"-pbx.example", false},
        {"pbx-.example", false},
        {"pbx..example", false},
        {"pbx_1.example", false},
        {"", false},
        {".", false},
        {"a", true},
    };
    for (const auto& [text, taken] : cases) EXPECT_EQ(platform::isHostNameOrAddress(text), taken) << text;
    EXPECT_FALSE(platform::isHostNameOrAddress(std::string(64, 'a') + ".example")) << "a label of 64";
    const std::string label(63, 'a');
    EXPECT_TRUE(platform::isHostNameOrAddress(label + "." + label + "." + label + "." + std::string(61, 'a'))) << "253";
    EXPECT_FALSE(platform::isHostNameOrAddress(label + "." + label + "." + label + "." + std::string(62, 'a'))) << "254";
}

}  // namespace
