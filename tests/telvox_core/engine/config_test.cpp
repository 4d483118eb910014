/*
 * Exercises the parts of the engine that work without a running endpoint: reading the EpConfig
 * document, writing the core log, picking messages and transfer progress out of raw SIP text, and
 * parsing a status line. The input is literal text and the results are mostly compared in full, so
 * a change of wording or escaping shows up here. The log tests write to real files below the test
 * temp directory and call open a second time before they inspect the result, which puts the
 * inspection after the last write.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "telvox_core/engine/core_log.h"
#include "telvox_core/engine/ep_config.h"
#include "telvox_core/engine/json_fields.h"
#include "telvox_core/engine/sip_capture.h"
#include "telvox_core/engine/status_line.h"

namespace telvox_core::engine {
namespace {

TEST(EpConfigTest, ReadsTheHonouredSubsetAndKeepsDefaultsForTheRest) {
    // threadCnt, consoleLevel and clockRate have no expectation below. They are here to show that
    // keys outside the honoured subset do not make the parse throw.
    const auto config = EpConfig::fromJsonText(R"({"EpConfig": {
        "UaConfig": {"maxCalls": 2, "threadCnt": 1, "userAgent": "corvala-windows-1.2.3", "stunServer": ["stun.example.org"],
                      "nameserver": ["10.0.0.53", "127.0.0.1:5353"]},
        "LogConfig": {"msgLogging": 0, "level": 5, "consoleLevel": 4, "filename": "/var/log/pjsip_core.log"},
        "MedConfig": {"clockRate": 16000, "ecTailLen": 0, "noVad": true}}})");
    EXPECT_EQ(config.userAgent, "corvala-windows-1.2.3");
    EXPECT_EQ(config.maxCalls, 2u);
    EXPECT_EQ(config.stunServer, std::vector<std::string>{"stun.example.org"});
    EXPECT_EQ(config.nameserver, (std::vector<std::string>{"10.0.0.53", "127.0.0.1:5353"}));
    EXPECT_EQ(config.logLevel, 5u);
    EXPECT_EQ(config.msgLogging, 0u);
    EXPECT_EQ(config.logFilename, "/var/log/pjsip_core.log");
    EXPECT_EQ(config.ecTailLen, 0u);
    EXPECT_TRUE(config.noVad);
    // This and sipPort are absent from the document above, so these two lines pin the defaults.
    EXPECT_EQ(config.audioDevices, "system");
    EXPECT_EQ(config.sipPort, -1);
    // The round trip fails if toJson drops a value that differs from its default. A new field is
    // covered by it only once the document above sets that field to something other than the
    // default.
    EXPECT_EQ(EpConfig::fromJson(config.toJson()), config);
}

TEST(EpConfigTest, RefusesWrongTypesNamingThePath) {
    // The message starts with the dotted path from the root to the offending key; the last case
    // has no path because the root itself is wrong. Nothing is converted: "3" is not taken as 3,
    // nor 1 as true.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"EpConfig": {"LogConfig": {"level": "3"}}})", "EpConfig.LogConfig.level: expected a non-negative integer"},
        {R"({"EpConfig": {"LogConfig": {"level": -1}}})", "EpConfig.LogConfig.level: expected a non-negative integer"},
        {R"({"EpConfig": {"UaConfig": {"stunServer": "x"}}})", "EpConfig.UaConfig.stunServer: expected a list of strings"},
        {R"({"EpConfig": {"MediaConfig": {"noVad": 1}}})", "EpConfig.MediaConfig.noVad: expected true or false"},
        {R"({"EpConfig": {"UaConfig": []}})", "EpConfig.UaConfig: expected an object"},
        {R"([1, 2])", "expected a JSON object with the key EpConfig"},
    };
    for (const auto& [document, message] : cases) {
        try {
            EpConfig::fromJsonText(document);
            // Records the failure and lets the loop go on, so one accepted document does not hide
            // the outcome of the others.
            ADD_FAILURE() << "accepted " << document;
        } catch (const json_fields::ConfigError& error) {
            // Both sides are C strings, so EXPECT_EQ would compare addresses instead of text.
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(CoreLogTest, MasksDigestAnswersInSipTraffic) {
    // One header is capitalised and the other is not, so the match has to ignore case. The mask
    // replaces the value up to the line end and leaves the header's name as it was written.
    const std::string dump =
        "REGISTER sip:pbx SIP/2.0\r\nAuthorization: Digest username=\"101\", response=\"abc\"\r\n"
        "proxy-authorization: Digest response=\"def\"\r\nCall-ID: x\r\n";
    EXPECT_EQ(CoreLog::masked(dump),
              "REGISTER sip:pbx SIP/2.0\r\nAuthorization: <masked>\r\nproxy-authorization: <masked>\r\nCall-ID: x\r\n");
}

// An error record can quote a whole request (belle-sip's parse errors do), so
// masking must not depend on the record's level.
TEST(CoreLogTest, MasksDigestAnswersInRecordsOfEveryLevel) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "core_log_test.log";
    std::filesystem::remove(path);
    CoreLog log;
    log.open(path.string(), 6, true);
    // The last argument of write is true for level 4 alone, so masking is tried with both of its
    // values.
    for (unsigned level : {1u, 3u, 4u}) {
        log.write(level, "belle-sip", "Authorization: Digest response=\"abc\"\r\nCall-ID: x\r\n", level == 4);
    }
    log.open("", 0, false);
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    EXPECT_EQ(written.str().find("abc"), std::string::npos) << written.str();
    // A mask that swallowed the rest of the record would pass the check above; the header after
    // the masked one has to survive.
    EXPECT_NE(written.str().find("Call-ID: x"), std::string::npos) << written.str();
}

// A file that existed with a looser mode (an older build's, a copy) is
// closed to others as well when the core opens it.
TEST(CoreLogTest, TheLogFileIsReadableByItsOwnerOnlyWhateverItsModeWas) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "core_log_mode_test.log";
    // Mode 0 means that no file exists beforehand and open creates it; 0644 means that open finds
    // a file already there, whose mode the umask no longer influences.
    for (const mode_t before : {mode_t{0}, mode_t{0644}}) {
        std::filesystem::remove(path);
        if (before != 0) {
            std::ofstream(path) << "old\n";
            ::chmod(path.c_str(), before);
        }
        // With this umask a file created with the common 0666 comes out as 0644, so the first
        // round passes only if open narrows the mode itself. The umask belongs to the whole
        // process and is put back right after open.
        const mode_t previous = ::umask(022);
        CoreLog log;
        log.open(path.string(), 3, true);
        ::umask(previous);
        log.write(1, "belle-sip", "MESSAGE body: a chat text", false);
        log.open("", 0, false);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "was " << std::oct << before;
    }
    std::filesystem::remove(path);
}

// Records quote what peers sent: a whole SIP message is one record on one
// line, and nothing in it reaches a terminal that shows the file as a
// command or hides where it ends; and the file is rotated by size, so a flood
// at the highest level fills no disk.
TEST(CoreLogTest, EachRecordIsOneLineWithWhatPeersSentEscapedAndTheFileIsRotated) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / "core_log_rotation";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto path = folder / "pjsip_core.log";
    CoreLog log;
    // Escaped, the message alone takes 90 bytes, so 20 records make at least 1800. That is more
    // than three files of about 300 can hold, so the oldest file has to be dropped and not just
    // renamed.
    log.open(path.string(), 6, true, {.maxBytes = 300, .keptFiles = 2});
    const std::string message =
        "MESSAGE sip:101@pbx SIP/2.0\r\nSubject: \x1b[2J\x1b]0;x\x07\r\n\r\nhi\rthere\t\xe2\x80\x8b\xef\xbb\xbf";
    for (int i = 0; i < 20; ++i) log.write(4, "belle-sip", message, true);
    log.open("", 0, false);

    std::stringstream newest;
    newest << std::ifstream(path).rdbuf();
    EXPECT_NE(newest.str().find(": MESSAGE sip:101@pbx SIP/2.0\\r\\nSubject: \\x1b[2J\\x1b]0;x\\x07\\r\\n\\r\\nhi"
                                "\\rthere\\t\\u200b\\ufeff\n"),
              std::string::npos)
        << newest.str();
    // A raw line feed from the message would start a line without this prefix. The calls to str()
    // neither consume the stream nor depend on what getline has read, so the checks before and
    // after this loop see the whole text.
    for (std::string line; std::getline(newest, line);) EXPECT_NE(line.find(" 4 belle-sip: MESSAGE "), std::string::npos) << line;
    EXPECT_EQ(newest.str().find('\x1b'), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files.push_back(entry.path().filename().string());
        EXPECT_LE(entry.file_size(), 300u + 200u) << entry.path() << ": the bound and one record";
    }
    // The directory iterator gives no particular order. Two kept files plus the current one make
    // three.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"pjsip_core.log", "pjsip_core.log.1", "pjsip_core.log.2"}));
    std::filesystem::remove_all(folder);
}

TEST(SipCaptureTest, KeepsMessagesByFromTagUntilTaken) {
    // Uses the compact header names f, i and l for From, Call-ID and Content-Length. The tag is
    // followed by another parameter, so reading it has to stop at the semicolon.
    const std::string message =
        "MESSAGE sip:101@pbx SIP/2.0\r\nf: \"Ann\" <sip:102@pbx>;tag=t-77;x=y\r\ni: m1\r\nl: 2\r\n\r\nhi";
    SipCapture capture;
    capture.received(message);
    // Asking for an unknown tag must leave the stored message alone, as the next line still
    // expects it.
    EXPECT_EQ(capture.takeMessage("other"), "");
    EXPECT_EQ(capture.takeMessage("t-77"), message);
    EXPECT_EQ(capture.takeMessage("t-77"), "") << "handed over once, then not kept";
}

TEST(SipCaptureTest, KeepsTheStatusLineOfTheLastSipfragWithoutItsLineEnd) {
    const std::pair<const char*, const char*> bodies[] = {
        {"CRLF", "SIP/2.0 404 Not Found\r\n"},
        {"bare LF (baresip)", "SIP/2.0 404 Not Found\n"},
        {"no line end", "SIP/2.0 404 Not Found"},
        {"headers after it", "SIP/2.0 404 Not Found\nContent-Length: 0\n"},
    };
    for (const auto& [name, body] : bodies) {
        // The length is computed from the body so that it fits each variant: 21 bytes without a
        // line end, 23 with CRLF.
        const std::string notify = std::string("NOTIFY sip:101@127.0.0.1 SIP/2.0\r\ni: x-1\r\nEvent: refer\r\nl: ") +
                                   std::to_string(std::strlen(body)) + "\r\n\r\n" + body;
        SipCapture capture;
        capture.received(notify);
        EXPECT_EQ(capture.lastSipfrag("x-1"), (StatusLine{404, "Not Found"})) << name;
    }
}

TEST(StatusLineTest, OnlyAStatusLineWithACodeOfThreeDigitsIsReadAndItsReasonIsBounded) {
    const std::string longReason(1 << 20, 'r');
    // The bound counts bytes, and the cut does not split a UTF-8 character: the two-byte \xd0\x97
    // leaves room for kMaxReasonBytes - 2 more at the start, but is dropped whole when it would
    // begin at the last byte. The refused 099 and 700 lie just outside the accepted codes, and the
    // twenty nines exceed 64 bits.
    const struct {
        std::string text;
        std::optional<StatusLine> read;
    } cases[] = {
        {"SIP/2.0 180 Ringing\r\nContent-Length: 0", StatusLine{180, "Ringing"}},
        {"SIP/2.0 200", StatusLine{200, ""}},
        {"SIP/2.0 603 " + longReason, StatusLine{603, std::string(kMaxReasonBytes, 'r')}},
        {"SIP/2.0 486 \xd0\x97" + std::string(kMaxReasonBytes, 'x'), StatusLine{486, "\xd0\x97" + std::string(kMaxReasonBytes - 2, 'x')}},
        {"SIP/2.0 486 " + std::string(kMaxReasonBytes - 1, 'x') + "\xd0\x97", StatusLine{486, std::string(kMaxReasonBytes - 1, 'x')}},
        {"SIP/2.0 99999999999999999999 Overflow", std::nullopt},
        {"SIP/2.0 2000 OK", std::nullopt},
        {"SIP/2.0 -12 Negative", std::nullopt},
        {"SIP/2.0 099 Low", std::nullopt},
        {"SIP/2.0 700 High", std::nullopt},
        {"SIP/2.0 1a0 Letters", std::nullopt},
        {"SIP/2.0 18", std::nullopt},
        {"SIP/1.0 180 Ringing", std::nullopt},
        {"", std::nullopt},
    };
    // The text is shortened for the failure message because one input is longer than a megabyte.
    for (const auto& c : cases) EXPECT_EQ(statusLineOf(c.text), c.read) << c.text.substr(0, 40);
}

}  // namespace
}  // namespace telvox_core::engine
