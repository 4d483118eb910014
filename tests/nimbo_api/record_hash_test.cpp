// The records' hash against their equality: every record of a sample reply is
// read again from forms of it changed in one place (a value, a list's length,
// the kind of a number, the order of an object's keys); equal records must
// hash alike, and records that differ should not.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"
#include "nimbo_api/auth_records.h"
#include "nimbo_api/call_history_records.h"
#include "nimbo_api/directory_records.h"
#include "nimbo_api/domain_settings.h"
#include "nimbo_api/errors.h"
#include "nimbo_api/operator_records.h"
#include "nimbo_api/pellix_records.h"
#include "nimbo_api/user_settings.h"

using namespace nimbo;

namespace {

struct Verdict {
    bool equal;
    bool sameHash;
};

// Both sides pass through fromJson, so the verdict is about what the record keeps, not about the
// JSON text: a change under a key the reader ignores gives equal records, which must then hash
// alike. Whatever fromJson throws goes on to the caller.
template <class Record>
Verdict compare(const Json& a, const Json& b) {
    const Record first = Record::fromJson(a);
    const Record second = Record::fromJson(b);
    return {first == second, std::hash<Record>{}(first) == std::hash<Record>{}(second)};
}

// `form` is a whole document with one change made in it, not the changed part alone; `change`
// tells the kind and place of the change when a check fails.
struct Variant {
    std::string change;
    Json form;
};

// Other values a leaf could read as; the first its field accepts counts.
std::vector<Json> otherValues(const Json& leaf) {
    if (leaf.is_string()) return {leaf.get<std::string>() + "x"};
    if (leaf.is_boolean()) return {!leaf.get<bool>()};
    // Floats are asked for before is_number(), which holds for them too; the other way round 1.5
    // would be read as an integer.
    if (leaf.is_number_float()) return {leaf.get<double>() + 1.5};
    if (leaf.is_number()) return {leaf.get<std::int64_t>() + 1};
    // A null does not tell what its field takes, so values of several kinds are offered; those the
    // reader rejects are skipped by the test.
    return {"x", 1, 1.5, true, Json::object()};
}

// The same value in another form that equality takes as equal.
std::vector<Json> sameValues(const Json& leaf) {
    // Zero and minus zero compare equal but differ in the sign bit, so a hash over the raw bits
    // would part equal records.
    if (leaf.is_number_float() && leaf.get<double>() == 0) return {-0.0};
    if (leaf.is_number_float()) return {};
    // An integer 7 becomes 7.0. Above 2^53 the conversion can round to another number; the test
    // copes with that, as it goes by the verdict and not by the words "same value".
    if (leaf.is_number()) return {static_cast<double>(leaf.get<std::int64_t>())};
    return {};
}

// Every form of the root changed in one place within `json`, which lies at `at`.
void variantsOf(const Json& root, const Json& json, const Json::json_pointer& at, std::vector<Variant>& out) {
    // Each change is made in a fresh copy of the root, so changes do not add up. At the top level
    // `at` is the empty pointer, and form[at] is then the whole document.
    const auto add = [&](const std::string& change, Json value) {
        Json form = root;
        form[at] = std::move(value);
        out.push_back({change + " at " + at.to_string(), std::move(form)});
    };
    if (json.is_object()) {
        std::vector<std::string> keys;
        for (const auto& [key, member] : json.items()) keys.push_back(key);
        Json reversed = Json::object();
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) reversed[*key] = json.at(*key);
        add("keys reversed", reversed);
        // `json` and `at` step down together while the root stays as it is; if `at` stopped naming
        // the place of `json`, the change would land elsewhere.
        for (const std::string& key : keys) variantsOf(root, json.at(key), at / key, out);
    } else if (json.is_array() && !json.empty()) {
        Json shorter = json;
        shorter.erase(shorter.size() - 1);
        add("one element less", shorter);
        Json longer = json;
        // The added element repeats the first, so it has a form the list already accepts.
        longer.push_back(json.front());
        add("one element more", longer);
        variantsOf(root, json.front(), at / 0, out);
    } else if (!json.is_array()) {
        // An empty array reaches neither this branch nor the one above: it has no element to drop
        // or repeat, and gives no variants.
        for (Json value : otherValues(json)) add("changed", std::move(value));
        for (Json value : sameValues(json)) add("same value", std::move(value));
    }
}

// `json` is a function so that a fixture is loaded when its case runs, not while the suite is
// being registered. `compare` hides the record's type, which lets one test body serve every
// sample.
struct Sample {
    const char* record;
    std::function<Json()> json;
    std::function<Verdict(const Json&, const Json&)> compare;

    friend void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.record; }
};

Json firstOf(const char* name) { return fixture(name).at(0); }

class RecordHash : public testing::TestWithParam<Sample> {};

TEST_P(RecordHash, EqualRecordsHashAlikeAndRecordsThatDifferDoNot) {
    const Json sample = GetParam().json();
    std::vector<Variant> variants;
    variantsOf(sample, sample, Json::json_pointer(), variants);
    int unequal = 0;
    for (const Variant& variant : variants) {
        Verdict verdict{};
        try {
            verdict = GetParam().compare(sample, variant.form);
        } catch (const JsonTypeError&) {
            continue;  // a form the field does not accept
        }
        if (verdict.equal) {
            EXPECT_TRUE(verdict.sameHash) << "equal, hashed apart: " << variant.change;
        } else {
            ++unequal;
            EXPECT_FALSE(verdict.sameHash) << "unequal, hashed alike: " << variant.change;
        }
    }
    // Without this check a sample could pass with half the rule untested: when every form is
    // rejected, or every form compares equal, no unequal pair was ever hashed. A sample that
    // itself fails with JsonTypeError ends here too.
    EXPECT_GT(unequal, 0) << "no change made the records differ";
}

INSTANTIATE_TEST_SUITE_P(
    EveryRecord, RecordHash,
    testing::Values(
        Sample{"AuthData", [] { return fixture("auth.json"); }, compare<AuthData>},
        Sample{
            "AuthPost_RequestBody",
            [] {
                return Json::parse(
                    R"({"username": "ivan", "password": "p", "domain": "d.test", "captcha": null, "fingerprint": ""})");
            },
            compare<AuthPost_RequestBody>},
        Sample{"RefreshTokenRequest", [] { return Json::parse(R"({"refresh_token": "r", "fingerprint": null})"); },
               compare<RefreshTokenRequest>},
        Sample{"CallHistoryResultSet", [] { return fixture("call_history.json"); }, compare<CallHistoryResultSet>},
        Sample{"FileData", [] { return fixture("call_record.json"); }, compare<FileData>},
        Sample{"AddressGroup", [] { return firstOf("domain_contacts.json"); }, compare<AddressGroup>},
        Sample{"ContactUsersGroup", [] { return firstOf("domain_user_contacts.json"); }, compare<ContactUsersGroup>},
        Sample{"DomainSettings", [] { return fixture("domain_settings.json"); }, compare<DomainSettings>},
        Sample{"User", [] { return fixture("user_settings.json"); }, compare<User>},
        Sample{"PushS112RedirectCommandRequest",
               [] {
                   // The nested `utu` takes the walk through an object into a list: [1, 2] is
                   // tried as [1] and as [1, 2, 1], then its first element as 2 and as 1.0.
                   return Json::parse(R"({"function": "OpenCard", "from": "sip:101@d.test", "sessionId": "s-1",)"
                                      R"( "scId": null, "utu": {"a": [1, 2]}, "encoding": "utf-8", "netid": 7})");
               },
               compare<PushS112RedirectCommandRequest>},
        Sample{"Errors", [] { return fixture("s112_result.json"); }, compare<Errors>},
        Sample{"Calltheme", [] { return firstOf("callthemes.json"); }, compare<Calltheme>},
        Sample{"ConnectionIdRequest", [] { return Json::parse(R"({"connectionId": "abc@host"})"); },
               compare<ConnectionIdRequest>},
        Sample{"AuthRequest",
               [] {
                   return Json::parse(R"({"grantType": "password", "client_id": "c", "username": "u", "password": "p",)"
                                      R"( "client_secret": null, "domain": "d", "refresh_token": "r"})");
               },
               compare<AuthRequest>},
        Sample{"SuccessfulAuthResponse",
               [] { return Json::parse(R"({"access_token": "t", "token_type": "bearer", "expires_in": 300})"); },
               compare<SuccessfulAuthResponse>}),
    [](const auto& info) { return std::string(info.param.record); });

// Equality's exceptions hold for the hash: a theme is its id, the settings
// leave out the addresses of "s112", and any value compares deeply.
TEST(RecordHashRules, TheHashFollowsTheExceptionsOfEquality) {
    // The table holds finished hashes instead of records, so that rules about different record
    // types fit in one array.
    struct Case {
        const char* rule;
        std::size_t a;
        std::size_t b;
    };
    DomainSettings settings;
    DomainSettings otherBus = settings;
    otherBus.rabbitUrl = "amqp://other.test";
    otherBus.pellixUrl = "https://other.test";
    const auto widget = [](const char* settings) {
        return std::hash<Widget>{}(
            Widget::fromJson(Json::parse(R"({"name": "w", "settings": )" + std::string(settings) + "}")));
    };
    const Case cases[] = {
        {"a renamed theme", std::hash<Calltheme>{}({.id = 31, .name = "a"}),
         std::hash<Calltheme>{}({.id = 31, .groupId = 4, .name = "b", .comment = "c"})},
        {"two themes not created yet", std::hash<Calltheme>{}({.name = "a"}), std::hash<Calltheme>{}({.name = "b"})},
        {"settings on another bus", std::hash<DomainSettings>{}(settings), std::hash<DomainSettings>{}(otherBus)},
        {"keys in another order", widget(R"({"a": 1, "b": [1, {"c": 2, "d": 3}]})"),
         widget(R"({"b": [1, {"d": 3, "c": 2}], "a": 1})")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a, c.b) << c.rule;
    EXPECT_NE(std::hash<RefreshTokenRequest>{}({}), std::hash<ConnectionIdRequest>{}({}))
        << "records of two types with the same fields";
}

// Numbers in any value are equal by value, whichever of JSON's number kinds
// holds them, and hash as they compare.
TEST(RecordHashRules, NumbersInAnyValueCompareAndHashByValue) {
    // The numbers are given as text so that the parser picks their kind: 3 is held unsigned, -1
    // signed and 3.0 as a float. 18446744073709551615 is 2^64-1 and has the same 64 bits as -1,
    // and 2^63 has those of -2^63, so a plain cast between the signed and unsigned kinds would
    // wrongly make either pair equal.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"3", "3.0", true},
        {"-1", "-1.0", true},
        {"0", "-0.0", true},
        {"9223372036854775807", "9223372036854775807", true},
        {"18446744073709551615", "-1", false},
        {"9223372036854775808", "-9223372036854775808", false},
        {"1", "-1", false},
        {"3", "\"3\"", false},
    };
    const auto widget = [](const char* value) {
        return Widget::fromJson(Json::parse(R"({"name": "w", "settings": {"n": )" + std::string(value) + "}}"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " and " + c.b);
        const Widget a = widget(c.a);
        const Widget b = widget(c.b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(std::hash<Widget>{}(a) == std::hash<Widget>{}(b), c.equal);
    }
}

}  // namespace
