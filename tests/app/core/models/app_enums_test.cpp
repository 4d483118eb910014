/*
 * Pins the enum tables of the models: the position of each value, its name in both directions and
 * its "Enum.value" text, plus the wire texts of the SIP notification types. One template does the
 * checking, and the first test hands it the expected names in declaration order, so a value that
 * is moved, renamed or added fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/models/app_enums.h"

namespace {

// Declaration order, name both ways and the "Enum.value" text form.
template <typename E>
void expectNames(const std::string& typeName, const std::vector<std::string>& names) {
    const auto& entries = enumTableOf(E{}).entries();
    // Must be an ASSERT: the loop indexes the table by positions of names and would run past a
    // shorter table.
    ASSERT_EQ(entries.size(), names.size()) << typeName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(typeName + "." + names[i]);
        // The numeric value has to equal the table position, so "attended" must have value 1.
        EXPECT_EQ(static_cast<std::size_t>(entries[i].value), i) << "declaration order";
        EXPECT_EQ(platform::enumName(entries[i].value), names[i]);
        EXPECT_EQ(enumTableOf(E{}).fromName(names[i]), entries[i].value);
        EXPECT_EQ(platform::enumText(entries[i].value), typeName + "." + names[i]);
    }
}

TEST(AppEnums, NamesInDeclarationOrderWithTheirTextForms) {
    expectNames<corvala::CallType>("CallType", {"all", "inc", "out", "missing"});
    expectNames<corvala::CallNumberType>("CallNumberType", {"ip", "home", "office", "mobile", "pin", "sip"});
    expectNames<corvala::TransferType>("TransferType", {"blind", "attended"});
    expectNames<corvala::ContactType>("ContactType",
                                      {"domain", "personal", "domainUsers", "unknown", "group", "fav", "online"});
    expectNames<corvala::WebviewUrlType>("WebviewUrlType", {"operatorCard", "account", "invite"});
    expectNames<corvala::SipNotificationType>("SipNotificationType",
                                              {"dialog", "lostCalls", "queueState", "presence", "operatorMessages"});
}

TEST(AppEnums, SipNotificationTypesCarryTheirEventPackages) {
    std::vector<std::string> packages;
    // The wire text can differ from the name: lostCalls goes with "x-lostcalls", while dialog
    // keeps its own name.
    for (const auto& entry : corvala::sipNotificationTypeTable.entries()) packages.emplace_back(*entry.wire);
    EXPECT_EQ(packages, (std::vector<std::string>{"dialog", "x-lostcalls", "x-queuestatus", "presence",
                                                  "x-operatormessages"}));
}

}  // namespace
