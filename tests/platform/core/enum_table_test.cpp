#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/core/enum_table.h"

namespace {

enum class Colour { red, green, blue };
enum class Code : std::uint32_t { ok, notFound, unused };

constexpr auto colourTable = platform::makeEnumTable<Colour, std::string_view>(
    "Colour", {{Colour::red, "Red", "red"}, {Colour::green, "green", "green"}, {Colour::blue, "blue", "blue"}});

constexpr auto codeTable = platform::makeEnumTable<Code, std::uint32_t>(
    "Code", {{Code::ok, 200, "ok"}, {Code::notFound, 404, "notFound"}, {Code::unused, std::nullopt, "unused"}});

// The table is usable at compile time.
static_assert(colourTable.name(Colour::green) == "green");
static_assert(codeTable.fromWire(404) == Code::notFound);

template <class Fn>
std::string errorOf(Fn fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

TEST(EnumTable, ConvertsBothWays) {
    EXPECT_EQ(colourTable.text(Colour::red), "Colour.red");
    EXPECT_EQ(colourTable.toWire(Colour::red), "Red");
    EXPECT_EQ(colourTable.fromWire("Red"), Colour::red);
    EXPECT_FALSE(colourTable.fromWire("red"));
    EXPECT_EQ(colourTable.fromWireIgnoringCase("rED"), Colour::red);
    EXPECT_EQ(colourTable.fromName("blue"), Colour::blue);
    EXPECT_FALSE(colourTable.fromName("Blue"));
    EXPECT_EQ(codeTable.toWire(Code::notFound), 404u);
    EXPECT_FALSE(codeTable.toWire(Code::unused));
}

TEST(EnumTable, StrictReadingFailsWithTheExactTexts) {
    EXPECT_EQ(codeTable.parseWire(200), Code::ok);
    EXPECT_EQ(errorOf([] { (void)codeTable.parseWire(4294967295u); }),
              "Invalid numeric value 4294967295 for Code enum.");
    EXPECT_EQ(colourTable.parseWire("green"), Colour::green);
    EXPECT_EQ(errorOf([] { (void)colourTable.parseWire("purple"); }),
              "`purple` is not one of the supported values: Red, green, blue");
}

TEST(EnumTable, ValueOutsideTheDeclarationIsRefused) {
    EXPECT_THROW((void)colourTable.text(static_cast<Colour>(7)), std::out_of_range);
}

}  // namespace
