#include <gtest/gtest.h>

#include "nimbo_api/call_history_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/operator_records.h"

using namespace nimbo;

namespace {

TEST(Equality, CallThemesWithTheSameIdAreEqualWhateverTheirNames) {
    const auto themes = Json::parse(R"([{"id": 31, "name": "Complaint"}, {"id": 31, "name": "Renamed"}])");
    EXPECT_EQ(Calltheme::fromJson(themes[0]), Calltheme::fromJson(themes[1]));
    EXPECT_NE(Calltheme{.id = 31}, Calltheme{.id = 32});
    // Two new themes (no id yet) are the same theme.
    EXPECT_EQ((Calltheme{.name = "a"}), (Calltheme{.name = "b"}));
    EXPECT_NE(Calltheme{}, Calltheme{.id = 0});
}

TEST(Equality, DomainSettingsIgnoreOnlyTheS112Addresses) {
    DomainSettings a;
    a.s112Url = "https://card.test/";
    DomainSettings b = a;
    b.rabbitUrl = "amqp://other.test";
    b.pellixUrl = "https://other.test";
    EXPECT_EQ(a, b);
    b.s112Url = "https://other-card.test/";
    EXPECT_NE(a, b);
}

TEST(Equality, AnyValuesCompareWithoutRegardToKeyOrder) {
    const auto a = Widget::fromJson(Json::parse(R"({"name": "w", "settings": {"a": 1, "b": [1, {"c": 2, "d": 3}]}})"));
    const auto b = Widget::fromJson(Json::parse(R"({"name": "w", "settings": {"b": [1, {"d": 3, "c": 2}], "a": 1}})"));
    const auto reordered =
        Widget::fromJson(Json::parse(R"({"name": "w", "settings": {"a": 1, "b": [{"c": 2, "d": 3}, 1]}})"));
    const auto extraKey =
        Widget::fromJson(Json::parse(R"({"name": "w", "settings": {"a": 1, "b": [1, {"c": 2, "d": 3}], "e": null}})"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, reordered);  // arrays keep their order
    EXPECT_NE(a, extraKey);

    const auto pin = Json::parse(R"([{"groupId": 1, "pin": 105}, {"groupId": 1, "pin": "105"}])");
    EXPECT_NE(AddressBook::fromJson(pin[0]), AddressBook::fromJson(pin[1]));

    EXPECT_EQ(Errors::fromJson(Json::parse(R"({"data": {"x": 1, "y": 2}})")),
              Errors::fromJson(Json::parse(R"({"data": {"y": 2, "x": 1}})")));
}

TEST(Equality, ListsCompareInOrder) {
    const auto entries = Json::parse(R"([
        {"abonent": {}, "direction": [{"title": "in"}, {"title": "group"}]},
        {"abonent": {}, "direction": [{"title": "group"}, {"title": "in"}]}])");
    EXPECT_NE(CallHistory::fromJson(entries[0]), CallHistory::fromJson(entries[1]));
    EXPECT_EQ(CallHistory::fromJson(entries[0]), CallHistory::fromJson(entries[0]));
}

}  // namespace
