/*
 * Checks the pieces of a file transfer between two peers: the target and status records, the XML
 * message, and the cleaning of an offered file name. The message's hash joins a token and a role
 * digit, while a target keeps its md5 and transferType as separate fields. A body that breaks the
 * message rules must raise FileTransferMessageError instead of giving a partly filled message.
 * File names are mapped from what was offered to what is saved, and every expected result is a
 * plain name without a folder.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/models/file_transfer/file_transfer_message.h"
#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/core/models/file_transfer/safe_file_name.h"
#include "app/core/models/record_forms.h"

namespace corvala {
namespace {

// Two calls give targets that differ at most in the transfer type, so the tests can vary the role
// alone.
FileTarget report(FileTransferType type = FileTransferType::send) {
    return {.toId = "102", .file = {.path = "/tmp/report.pdf", .name = "report.pdf", .size = 1048576},
            .transferType = type, .md5 = "0123456789abcdef0123456789abcdef"};
}

TEST(FileTransferRecords, TargetsAreTheSameTransferByTokenPeerAndRoleAndSurviveJson) {
    auto otherFile = report();
    // Replaces the whole file description and leaves toId, md5 and transferType alone, so the
    // targets must stay equal and hash alike.
    otherFile.file = {.name = "other", .size = 1};
    EXPECT_EQ(report(), otherFile);
    EXPECT_EQ(std::hash<FileTarget>{}(report()), std::hash<FileTarget>{}(otherFile));
    EXPECT_NE(report(), report(FileTransferType::recieve));

    const auto json = report(FileTransferType::recieve).toJson();
    EXPECT_EQ(json.dump(), R"({"toId":"102","file":{"name":"report.pdf","path":"/tmp/report.pdf","bytes":null,)"
                           R"("size":1048576,"identifier":null},"transferType":"recieve","md5":"0123456789abcdef0123456789abcdef"})");
    const auto back = FileTarget::fromJson(json);
    EXPECT_EQ(back, report(FileTransferType::recieve));
    // Target equality ignores the file, so it needs a comparison of its own to show that it
    // survived the JSON.
    EXPECT_EQ(back.file, report().file);

    // The reader matches the enum word letter by letter. The written word is "recieve", so
    // changing the spelling on one side alone would break the round trip.
    auto misspelt = json;
    misspelt["transferType"] = "receive";
    EXPECT_THROW(FileTarget::fromJson(misspelt), RecordJsonError);
}

TEST(FileTransferRecords, StatusJsonNeverHoldsTheWindow) {
    const FileTransferStatus fresh;
    EXPECT_EQ(fresh.toJson().dump(),
              R"({"percents":0.0,"currentBytes":0,"fileTransferError":null,"transferState":"approving"})");
    // The window is set here yet stays out of the JSON, while the text form below still shows it.
    FileTransferStatus shown{.percents = 12.5, .currentBytes = 5, .windowController = 7};
    EXPECT_EQ(shown.toJson().dump(),
              R"({"percents":12.5,"currentBytes":5,"fileTransferError":null,"transferState":"approving"})");
    EXPECT_NE(shown.toString().find("windowController: 7"), std::string::npos);
}

TEST(FileTransferMessages, WrittenCompactlyAndReadBack) {
    const FileTransferMessage accept{.type = "accept", .name = "a<b&.pdf", .size = 1048576, .hash = "TOKEN0"};
    const auto xml = writeFileTransferMessage(accept);
    // The < and & in the name are escaped, there is no white space between elements, and the
    // offset, which was not set, is written as 0.
    EXPECT_EQ(xml, "<message><type>accept</type><name>a&lt;b&amp;.pdf</name><size>1048576</size>"
                   "<hash>TOKEN0</hash><offset>0</offset></message>");
    const auto back = readFileTransferMessage(xml);
    EXPECT_EQ(back.name, "a<b&.pdf");
    // The final character of the hash is the role digit and what precedes it is the token, so
    // TOKEN0 splits into TOKEN and 0.
    EXPECT_EQ(back.token(), "TOKEN");
    EXPECT_EQ(back.roleDigit(), '0');
    EXPECT_EQ(back.size, 1048576);
}

TEST(FileTransferMessages, RefusesWhatIsNotAPlainOffer) {
    // White space after the root element is legal XML, so the last body is there for its length:
    // 102400 spaces behind a complete message.
    const std::string big(100 * 1024, ' ');
    // In order: an unclosed root, a document type with an entity, a negative size, a size one
    // above the 64-bit signed maximum, a size with a trailing letter, a missing hash, an empty
    // hash and an overlong body.
    const std::vector<std::string> bodies{
        "<message><type>request</type>",
        R"(<!DOCTYPE m [<!ENTITY x "y">]><message><type>request</type><name>&x;</name><size>1</size><hash>a1</hash></message>)",
        "<message><type>request</type><name>n</name><size>-1</size><hash>a1</hash></message>",
        "<message><type>request</type><name>n</name><size>9223372036854775808</size><hash>a1</hash></message>",
        "<message><type>request</type><name>n</name><size>1x</size><hash>a1</hash></message>",
        "<message><type>request</type><name>n</name><size>1</size></message>",
        "<message><type>request</type><name>n</name><size>1</size><hash></hash></message>",
        "<message><type>request</type><name>n</name><size>1</size><hash>a1</hash></message>" + big,
    };
    for (const auto& body : bodies) EXPECT_THROW(readFileTransferMessage(body), FileTransferMessageError) << body;
}

TEST(SafeFileNames, StayInsideTheFolderShowWhatTheyAreAndLeaveRoomForTheDownloadsSuffixes) {
    const std::string longStem(400, 'a');
    std::string longCyrillic;
    for (int i = 0; i < 300; ++i) longCyrillic += "\xd1\x8f";  // я, two bytes each
    std::string longExtension;
    for (int i = 0; i < 200; ++i) longExtension += "\xd1\x8f";
    // Slash and backslash both end a folder part, leading dots are dropped, and a name with
    // nothing left becomes "file". Long names are cut between characters, not inside them: 243
    // bytes less 4 for ".pdf" leaves 239, which holds 119 two-byte letters, hence 238. In the last
    // row the extension keeps 120 bytes, which is 60 letters.
    const struct {
        // A std::string and not a char pointer, because one name holds a zero byte; its explicit
        // length of 12 keeps the text behind that byte.
        std::string offered;
        std::string saved;
    } cases[] = {
        {"../../etc/x", "x"},
        {"..\\..\\x", "x"},
        {"a/b/c.txt", "c.txt"},
        {"", "file"},
        {"..", "file"},
        {".", "file"},
        {".bashrc", "bashrc"},
        {std::string("re\0po\nrt.pdf", 12), "report.pdf"},
        // Format characters: bidi overrides, embeddings and isolates, zero
        // widths, the byte order mark, an astral tag character.
        {"x\u202Efdp.exe", "xfdp.exe"},
        {"a\u202Ab\u202Cc\u2066d\u2069.txt", "abcd.txt"},
        {"re\u200Bpo\u200Drt\uFEFF.pdf", "report.pdf"},
        {"\u061C\u200F\U000E0041report.pdf", "report.pdf"},
        {"\u202E.bashrc", "bashrc"},
        // 255 bytes less " (9999)" and ".part": 243.
        {longStem + ".pdf", std::string(239, 'a') + ".pdf"},
        {longCyrillic + ".pdf", longCyrillic.substr(0, 238) + ".pdf"},
        {"a." + longExtension, "a." + longExtension.substr(0, 120)},
    };
    for (const auto& c : cases) EXPECT_EQ(safeFileName(c.offered), c.saved) << c.offered;
}

}  // namespace
}  // namespace corvala
