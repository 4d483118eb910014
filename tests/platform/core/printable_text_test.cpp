#include "platform/core/printable_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/core/console.h"

namespace {

using platform::printableText;

// What a peer may put in a header, a body or a name, and what a terminal or
// a log reader gets of it: one line, nothing that acts or hides.
TEST(PrintableText, EscapesWhatATerminalWouldActOnOrHidesAndKeepsTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain Привет ☎", "plain Привет ☎"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"a\r\nb\nc\td", "a\\r\\nb\\nc\\td"},
        {"over\rwrite", "over\\rwrite"},
        {std::string("nul\0cut", 7), "nul\\x00cut"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"csi\xc2\x9b" "31m nel\xc2\x85", "csi\\u009b31m nel\\u0085"},
        {"file\xe2\x80\xaegnp.exe", "file\\u202egnp.exe"},
        {"\xe2\x81\xa6isolate\xe2\x81\xa9 \xe2\x80\x8f\xd8\x9c", "\\u2066isolate\\u2069 \\u200f\\u061c"},
        {"line\xe2\x80\xa8sep", "line\\u2028sep"},
        {"zero\xe2\x80\x8bwidth\xe2\x81\xa0joined \xef\xbb\xbf" "bom", "zero\\u200bwidth\\u2060joined \\ufeffbom"},
        {"bad \xff\xfe tail \xd0", "bad \\xff\\xfe tail \\xd0"},
        {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
    };
    for (const auto& [text, printable] : cases) EXPECT_EQ(printableText(text), printable) << printable;
}

TEST(PrintLine, ConsoleLinesCarryNoControlBytes) {
    std::string printed;
    platform::setConsoleSink([&](std::string_view line) { printed = line; });
    platform::printLine("dbgr incoming call from \x1b]0;owned\x07\n101");
    platform::setConsoleSink({});
    EXPECT_EQ(printed, "dbgr incoming call from \\x1b]0;owned\\x07\\n101");
}

}  // namespace
