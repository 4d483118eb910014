// The one reader of outside JSON: what it refuses before parsing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/outside_json.h"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;

std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(OutsideJson, DepthAndSizeAreBoundedBeforeParsing) {
    const struct {
        const char* name;
        std::string text;
        std::size_t maxBytes;
        const char* refusal;  // a part of the refusal; nullptr when taken
    } cases[] = {
        {"at the depth bound", nested(kOutsideJsonDepth), 1 << 20, nullptr},
        {"one deeper", nested(kOutsideJsonDepth + 1), 1 << 20, "nested deeper than 64 levels (at byte 64)"},
        {"objects count as arrays do", std::string(R"({"a":)") + nested(kOutsideJsonDepth) + "}", 1 << 20,
         "nested deeper than 64"},
        {"a bus command of 100,000 levels", R"({"payload":{"event":)" + nested(100'000) + "}}", 1 << 20,
         "nested deeper than 64"},
        {"brackets inside strings do not nest", "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]",
         1 << 20, nullptr},
        {"unclosed brackets still count", std::string(65, '{'), 1 << 20, "nested deeper"},
        {"at the size bound", std::string(R"("abc")"), 5, nullptr},
        {"a byte over it", std::string(R"("abcd")"), 5, "larger than 5 bytes (6)"},
    };
    for (const auto& c : cases) {
        const auto refusal = outsideJsonRefusal(c.text, c.maxBytes);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << c.name << ": " << refusal.value_or("");
            continue;
        }
        ASSERT_TRUE(refusal) << c.name;
        EXPECT_NE(refusal->find(c.refusal), std::string::npos) << c.name << ": " << *refusal;
        EXPECT_FALSE(readOutsideJson<Json>(c.text, c.maxBytes)) << c.name;
        try {
            parseOutsideJson<Json>(c.text, c.maxBytes);
            ADD_FAILURE() << c.name << " was parsed";
        } catch (const OutsideJsonError& error) {
            EXPECT_FALSE(error.notJson()) << c.name;
        }
    }
}

TEST(OutsideJson, SyntaxErrorsNameTheByteNotTheText) {
    try {
        parseOutsideJson<Json>(R"({"secret": nope})", 1024);
        FAIL() << "parsed";
    } catch (const OutsideJsonError& error) {
        EXPECT_TRUE(error.notJson());
        EXPECT_EQ(std::string(error.what()), "not JSON (syntax error at byte 13)");
    }
    EXPECT_FALSE(readOutsideJson<nlohmann::json>("not json", 1024));
}

// nlohmann refuses such a number with an exception of another kind than its
// syntax errors; a bus command carrying one ended the program.
TEST(OutsideJson, ANumberBeyondADoublesRangeIsRefusedNotThrownThrough) {
    for (const char* text : {R"({"payload": {"n": 1e999}})", "-99999999999991e999999999999999999999"}) {
        try {
            parseOutsideJson<Json>(text, 1024);
            ADD_FAILURE() << text << " was parsed";
        } catch (const OutsideJsonError& error) {
            EXPECT_FALSE(error.notJson()) << text;
            EXPECT_EQ(std::string(error.what()), "a number beyond a double's range");
        }
        EXPECT_FALSE(readOutsideJson<Json>(text, 1024)) << text;
    }
}

}  // namespace
}  // namespace platform
