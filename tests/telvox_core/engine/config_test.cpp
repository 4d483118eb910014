#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "telvox_core/engine/core_log.h"
#include "telvox_core/engine/ep_config.h"
#include "telvox_core/engine/json_fields.h"
#include "telvox_core/engine/sip_capture.h"

namespace telvox_core::engine {
namespace {

TEST(EpConfigTest, ReadsTheHonouredSubsetAndKeepsDefaultsForTheRest) {
    const auto config = EpConfig::fromJsonText(R"({"EpConfig": {
        "UaConfig": {"maxCalls": 2, "threadCnt": 1, "userAgent": "corvala-windows-1.2.3", "stunServer": ["stun.example.org"]},
        "LogConfig": {"msgLogging": 0, "level": 5, "consoleLevel": 4, "filename": "/var/log/pjsip_core.log"},
        "MedConfig": {"clockRate": 16000, "ecTailLen": 0, "noVad": true}}})");
    EXPECT_EQ(config.userAgent, "corvala-windows-1.2.3");
    EXPECT_EQ(config.maxCalls, 2u);
    EXPECT_EQ(config.stunServer, std::vector<std::string>{"stun.example.org"});
    EXPECT_EQ(config.logLevel, 5u);
    EXPECT_EQ(config.msgLogging, 0u);
    EXPECT_EQ(config.logFilename, "/var/log/pjsip_core.log");
    EXPECT_EQ(config.ecTailLen, 0u);
    EXPECT_TRUE(config.noVad);
    EXPECT_EQ(config.audioDevices, "system");
    EXPECT_EQ(config.sipPort, -1);
    EXPECT_EQ(EpConfig::fromJson(config.toJson()), config);
}

TEST(EpConfigTest, RefusesWrongTypesNamingThePath) {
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
            ADD_FAILURE() << "accepted " << document;
        } catch (const json_fields::ConfigError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(CoreLogTest, MasksDigestAnswersInSipTraffic) {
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
    for (unsigned level : {1u, 3u, 4u}) {
        log.write(level, "belle-sip", "Authorization: Digest response=\"abc\"\r\nCall-ID: x\r\n", level == 4);
    }
    log.open("", 0, false);
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    std::filesystem::remove(path);
    EXPECT_EQ(written.str().find("abc"), std::string::npos) << written.str();
    EXPECT_NE(written.str().find("Call-ID: x"), std::string::npos) << written.str();
}

// A file that existed with a looser mode (an older build's, a copy) is
// closed to others as well when the core opens it.
TEST(CoreLogTest, TheLogFileIsReadableByItsOwnerOnlyWhateverItsModeWas) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "core_log_mode_test.log";
    for (const mode_t before : {mode_t{0}, mode_t{0644}}) {
        std::filesystem::remove(path);
        if (before != 0) {
            std::ofstream(path) << "old\n";
            ::chmod(path.c_str(), before);
        }
        const mode_t previous = ::umask(022);
        CoreLog log;
        log.open(path.string(), 3, true);
        ::umask(previous);
        log.write(1, "belle-sip", "MESSAGE body: a chat text", false);
        log.open("", 0, false);
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "was " << std::oct << before;
    }
    std::filesystem::remove(path);
}

constexpr const char* kMessage =
    "MESSAGE sip:101@127.0.0.1:5060 SIP/2.0\r\n"
    "Via: SIP/2.0/TCP 127.0.0.1:5070;branch=z9hG4bK-1\r\n"
    "From: <sip:pbx@127.0.0.1>;tag=abc\r\n"
    "To: <sip:101@127.0.0.1>\r\n"
    "Call-ID: call-1@pbx\r\n"
    "CSeq: 1 MESSAGE\r\n"
    "X-CallGroupId: 5\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Length: 10\r\n"
    "\r\n"
    "v=0\r\no=x\r\n";

std::string chunk(const char* transport, const std::string& bytes, const char* channel = "0x1") {
    return std::string("channel [") + channel + "]: received [" + std::to_string(bytes.size()) + "] new bytes from [" +
           transport + "://127.0.0.1:5070]:\n" + bytes;
}

TEST(SipCaptureTest, KeepsReceivedMessagesByFromTagWhateverTheChunking) {
    const std::string message = kMessage;
    const std::string bye = "BYE sip:x SIP/2.0\r\nCall-ID: other\r\nContent-Length: 0\r\n\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> records;
    };
    const Case cases[] = {
        {"one datagram", {chunk("UDP", message)}},
        {"tcp in three pieces", {chunk("TCP", message.substr(0, 40)), chunk("TCP", message.substr(40, 150)), chunk("TCP", message.substr(190))}},
        {"tcp after a keep-alive and before another request", {chunk("TCP", "\r\n\r\n" + message + bye)}},
        {"other channels interleaved",
         {chunk("TCP", message.substr(0, 60)), chunk("TCP", bye, "0x2"), chunk("TCP", message.substr(60))}},
    };
    for (const Case& c : cases) {
        SipCapture capture;
        for (const auto& record : c.records) capture.feed(record);
        EXPECT_EQ(capture.message("abc"), message) << c.name;
        EXPECT_EQ(capture.message("other"), "") << c.name;
    }
}

TEST(SipCaptureTest, AContentLengthBeyondWhatArrivedKeepsNothing) {
    std::string message = kMessage;
    const std::string declared = "Content-Length: 10";
    for (const char* length : {"18446744073709551615", "-1", "11"}) {
        std::string claimed = message;
        claimed.replace(claimed.find(declared), declared.size(), std::string("Content-Length: ") + length);
        SipCapture capture;
        capture.feed(chunk("UDP", claimed));
        EXPECT_EQ(capture.message("abc"), "") << length;
        capture.feed(chunk("UDP", message));
        EXPECT_EQ(capture.message("abc"), message) << length << ": the next datagram is read as before";
    }
}

TEST(SipCaptureTest, IgnoresSentMessages) {
    SipCapture capture;
    capture.feed(std::string("channel [0x1]: message sent to [UDP://127.0.0.1:5070], size: [10] bytes\n") + kMessage);
    EXPECT_EQ(capture.message("abc"), "");
}

TEST(SipCaptureTest, KeepsMessagesByFromTag) {
    const std::string message =
        "MESSAGE sip:101@pbx SIP/2.0\r\nf: \"Ann\" <sip:102@pbx>;tag=t-77;x=y\r\ni: m1\r\nl: 2\r\n\r\nhi";
    SipCapture capture;
    capture.feed(chunk("UDP", message));
    EXPECT_EQ(capture.message("t-77"), message);
}

TEST(SipCaptureTest, KeepsTheStatusLineOfTheLastSipfragWithoutItsLineEnd) {
    const std::pair<const char*, const char*> bodies[] = {
        {"CRLF", "SIP/2.0 404 Not Found\r\n"},
        {"bare LF (baresip)", "SIP/2.0 404 Not Found\n"},
        {"no line end", "SIP/2.0 404 Not Found"},
        {"headers after it", "SIP/2.0 404 Not Found\nContent-Length: 0\n"},
    };
    for (const auto& [name, body] : bodies) {
        const std::string notify = std::string("NOTIFY sip:101@127.0.0.1 SIP/2.0\r\ni: x-1\r\nEvent: refer\r\nl: ") +
                                   std::to_string(std::strlen(body)) + "\r\n\r\n" + body;
        SipCapture capture;
        capture.feed(chunk("UDP", notify));
        EXPECT_EQ(capture.lastSipfrag("x-1"), "SIP/2.0 404 Not Found") << name;
    }
}

}  // namespace
}  // namespace telvox_core::engine
