// The PBX's headers as an INVITE arrives: CRLF line ends, headers in the
// order the PBX sends them, values as they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/calls/state/invite_headers.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

// An INVITE with the given header lines (each without its line end) between
// the usual ones.
std::string invite(const std::vector<std::string>& extra) {
    // The extra lines go in front of Content-Type, so even the last of them is followed by more
    // headers. Content-Length is 3 to match the body "v=0"; change both together.
    std::string text =
        "INVITE sip:101@127.0.0.1:5060 SIP/2.0\r\n"
        "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-1\r\n"
        "From: <sip:200@example.test>;tag=1\r\n"
        "To: <sip:101@example.test>\r\n"
        "Call-ID: 1-abc@127.0.0.1\r\n"
        "CSeq: 1 INVITE\r\n";
    for (const auto& line : extra) text += line + "\r\n";
    return text + "Content-Type: application/sdp\r\nContent-Length: 3\r\n\r\nv=0";
}

// The four headers in the order the reader expects. The order is part of the format: the case
// table below shows that swapping the first two makes the whole block count as absent.
const std::vector<std::string> queueBlock{"X-AftercallTime: 30", "X-AutobreakTime: 15", "X-CallGroupId: 5",
                                          "X-CallType: ACD"};

// Each case wraps its headers in a full INVITE and compares the complete result, so fields left
// out of the expected value must keep their defaults. That also catches a header filling a field
// it should not touch. The session id has two sources here, X-RefUrl and X-Info, and in both it
// ends at the closing angle bracket, not at the "|" or "&" inside it.
TEST(InviteHeaders, ReadFromTheTextAsReceived) {
    struct Case {
        const char* what;
        std::vector<std::string> headers;
        InviteHeaders expected;
    };
    // The queue block is read as a unit: with one header missing or two swapped, even the good
    // numbers are ignored. Within a complete block the values stand alone, so "soon" costs just
    // the after-call time and 15 and 5 are kept. The call type is compared with case, so "acd"
    // leaves isAcd false while the numbers are still read.
    const std::vector<Case> cases{
        {"no PBX headers", {}, {}},
        {"the queue block", queueBlock, {.afterCallTime = 30, .autoBreakTime = 15, .groupAcdId = 5, .isAcd = true}},
        {"a queue call type in lower case",
         {"X-AftercallTime: 30", "X-AutobreakTime: 15", "X-CallGroupId: 5", "X-CallType: acd"},
         {.afterCallTime = 30, .autoBreakTime = 15, .groupAcdId = 5}},
        {"a plain call type", {"X-AftercallTime: 0", "X-AutobreakTime: 0", "X-CallGroupId: 9", "X-CallType: IN"},
         {.groupAcdId = 9}},
        {"a header of the block missing", {"X-AftercallTime: 30", "X-CallGroupId: 5", "X-CallType: ACD"}, {}},
        {"the block in another order",
         {"X-AutobreakTime: 15", "X-AftercallTime: 30", "X-CallGroupId: 5", "X-CallType: ACD"},
         {}},
        {"a number that is not one", {"X-AftercallTime: soon", "X-AutobreakTime: 15", "X-CallGroupId: 5",
                                      "X-CallType: ACD"},
         {.autoBreakTime = 15, .groupAcdId = 5, .isAcd = true}},
        {"the greeting between its quotes", {"X-Greeting: \"Hello; it's the queue\""},
         {.greeting = "Hello; it's the queue"}},
        {"an unquoted greeting", {"X-Greeting: Hello"}, {}},
        {"session_id runs to the last delimiter of its line",
         {"X-RefUrl: <https://pbx.example/card?session_id=a1b2c3|7&name=$name>"},
         {.sessionId = "a1b2c3|7&name=$name", .refUrl = "https://pbx.example/card?session_id=a1b2c3|7&name=$name"}},
        {"session_id in the To header", {"X-Info: <sip:101@example.test;session_id=77>"}, {.sessionId = "77"}},
    };
    // One log spans the whole table, so the single line expected at the end also proves that the
    // other cases, such as a missing block header or an unquoted greeting, pass without a warning.
    test_support::RecordedLog log;
    for (const auto& c : cases) {
        EXPECT_EQ(readInviteHeaders(invite(c.headers)), c.expected) << c.what;
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{"[W] INVITE header X-AftercallTime is not a whole number: \"soon\"; "
                                                  "taken as 0"});
}

// A line longer than any header the PBX sends is left unread and named in one
// warning, whatever it starts with; the headers around it are read as usual.
TEST(InviteHeaders, OverlongLinesAreLeftUnreadAndTheOthersRead) {
    // Long enough to push any line over the 16384-byte limit by itself. It is made of digits, so
    // that X-AftercallTime is refused for its length and not for failing to be a number.
    const std::string value(30'000, '7');
    struct Case {
        std::string line;
        const char* name;
    };
    const std::vector<Case> cases{
        {"X-Info: <sip:101@example.test;session_id=" + value + ">", "X-Info"},
        {"X-Greeting: \"" + value + "\"", "X-Greeting"},
        {"X-AftercallTime: " + value, "X-AftercallTime"},
        {"X-RefUrl: <https://pbx.example/" + value + ">", "X-RefUrl"},
    };
    for (const auto& c : cases) {
        // A new log for each case, so that exactly one warning is checked per overlong line.
        test_support::RecordedLog log;
        // The overlong line comes first and good headers follow. In two of the cases a good header
        // has the same name as the overlong one, and the good one must still be found.
        std::vector<std::string> lines{c.line, "X-Greeting: \"Hello\""};
        lines.insert(lines.end(), queueBlock.begin(), queueBlock.end());
        EXPECT_EQ(readInviteHeaders(invite(lines)), (InviteHeaders{.afterCallTime = 30,
                                                                   .autoBreakTime = 15,
                                                                   .groupAcdId = 5,
                                                                   .isAcd = true,
                                                                   .greeting = "Hello"}))
            << c.name;
        EXPECT_EQ(log.lines, std::vector<std::string>{"[W] INVITE lines longer than 16384 bytes left unread: " +
                                                      std::string(c.name)});
    }
    const std::string longest = "X-RefUrl: <https://pbx.example/";
    // Sizes the path so that the line is exactly at the limit, not counting its line end: 31 bytes
    // of prefix, 16352 of path and 1 for the closing bracket make 16384.
    const std::string path(16 * 1024 - longest.size() - 1, 'p');
    EXPECT_EQ(readInviteHeaders(invite({longest + path + ">"})).refUrl, "https://pbx.example/" + path)
        << "a line of the longest length read is read whole";
}

// What a caller writes into a header is quoted in a warning (on by default):
// short, and with nothing in it that a terminal showing the log acts on.
TEST(InviteHeaders, HostileValuesAreQuotedShortAndWithoutControlBytes) {
    // Starts with terminal sequences that clear the screen and set the window title. The filling
    // keeps the value near the limit but under it: with its header name the line is 16315 bytes,
    // so it is read and reaches the number check instead of being skipped as overlong.
    const std::string hostile = "\x1b[2J\x1b]0;pwned\x07" + std::string(16 * 1024 - 100, 'x');
    test_support::RecordedLog log;
    readInviteHeaders(invite({"X-AftercallTime: " + hostile, "X-AutobreakTime: 15", "X-CallGroupId: 5", "X-CallType: ACD"}));
    // Doubling the value takes the line past the limit, which leads to the other warning, the one
    // that names the header. The name therefore carries an escape byte too.
    readInviteHeaders(invite({"X-Greeting\x1b[2J: " + hostile + hostile}));
    invitePanelAddress("javascript:" + hostile, "101", "102");
    // One line from each of the three calls: the bad number, the overlong line and the refused
    // address. Fewer would mean that a path was not tried.
    ASSERT_EQ(log.lines.size(), 3u);
    for (const std::string& line : log.lines) {
        EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find('\x07'), std::string::npos) << line;
    }
}

TEST(InviteHeaders, PanelAddressTakesTheUserAndNumberEncodedAndOnlyWebSchemes) {
    struct Case {
        const char* refUrl;
        std::optional<std::string> expected;
    };
    // In the first case "+7 495&x=1" becomes %2B7%20495%26x%3D1, so its "&" and "=" cannot add
    // parameters to the address. Just the first $phone is replaced; the second stays as text. The
    // scheme alone is not enough either: "https:no-host" is refused for want of the two slashes.
    const std::vector<Case> cases{
        {"https://pbx.example/card?op=$name&tel=$phone&again=$phone",
         "https://pbx.example/card?op=101&tel=%2B7%20495%26x%3D1&again=$phone"},
        {"http://pbx.example/$name", "http://pbx.example/101"},
        {"javascript:alert(1)//$name", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https:no-host", std::nullopt},
    };
    test_support::RecordedLog log;
    for (const auto& c : cases) {
        EXPECT_EQ(invitePanelAddress(c.refUrl, "101", "+7 495&x=1"), c.expected) << c.refUrl;
    }
    EXPECT_EQ(log.lines.size(), 3u) << "each refused address is logged";
}

}  // namespace
}  // namespace corvala
