#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "telvox_core/engine/core_log.h"

namespace telvox::engine {
namespace {

std::string contentsOf(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An error record can quote a whole request (belle-sip does when it cannot
// parse one), so the digest answer must not depend on the level to be masked.
TEST(CoreLog, DigestAnswersAreMaskedInRecordsOfEveryLevel) {
    const auto path = std::filesystem::path(::testing::TempDir()) / "core_log_test.log";
    std::filesystem::remove(path);
    {
        CoreLog log;
        log.open(path.string(), 6, true);
        for (unsigned level : {1u, 3u, 4u}) {
            log.write(level, "belle-sip",
                      "REGISTER sip:pbx SIP/2.0\r\nAuthorization: Digest response=\"secret1\"\r\n"
                      "proxy-authorization: Digest response=\"secret2\"\r\nVia: SIP/2.0/UDP 127.0.0.1\r\n",
                      level == 4);
        }
        log.open("", 0, false);
    }
    const std::string written = contentsOf(path);
    EXPECT_EQ(written.find("secret"), std::string::npos) << written;
    size_t masks = 0;
    for (size_t at = written.find("<masked>"); at != std::string::npos; at = written.find("<masked>", at + 1)) ++masks;
    EXPECT_EQ(masks, 6u) << written;
    EXPECT_NE(written.find("Via: SIP/2.0/UDP 127.0.0.1"), std::string::npos);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace telvox::engine
