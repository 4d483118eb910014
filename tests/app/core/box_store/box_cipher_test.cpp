// Encrypted boxes: AES-256-CBC blocks that the openssl tool can decrypt,
// checksums bound to the key, and a box opened under another key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

using ::testing::ElementsAre;

// Consecutive byte values: 0 gives 0 to 31 and 1 gives 1 to 32, so different starts make different
// keys.
Bytes keyBytes(std::uint8_t first) {
    Bytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(first + i);
    return key;
}

std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    // Two hex digits and the terminating null that snprintf writes.
    char digits[3];
    for (auto byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

TEST(BoxCipher, WrittenBlocksDecryptWithTheOpensslTool) {
    TempFolder folder;
    Bytes key = keyBytes(0);
    {
        BoxStore store(folder.path());
        // "hello world" as a typed value is 1 + 4 + 11 = 16 bytes.
        store.openBox("secret", BoxCipher(key)).put("k", "hello world");
    }
    Bytes file = readFile(folder / "secret.cbox");
    // The block is a 16-byte vector and 32 bytes of ciphertext: the 16 bytes of plain text already
    // fill an AES block, so padding adds a whole second one. With 7 bytes ahead of it and 4
    // behind, the file has 59.
    ASSERT_EQ(file.size(), 4u + 3 + 48 + 4) << "16 bytes of typed value give a block of 48";
    // The vector takes bytes 7 to 22 and the ciphertext bytes 23 to 54, which leaves out the last
    // 4.
    Bytes iv(file.begin() + 7, file.begin() + 23);
    writeFile(folder / "cipher.bin", Bytes(file.begin() + 23, file.begin() + 55));

    std::ostringstream command;
    command << "openssl enc -d -aes-256-cbc -K " << hex(key) << " -iv " << hex(iv) << " -in '"
            << (folder / "cipher.bin").string() << "' -out '" << (folder / "plain.bin").string() << "'";
    ASSERT_EQ(std::system(command.str().c_str()), 0);
    // The tool strips the padding, so 16 bytes remain: one leading byte, the text length 11 as
    // four bytes with the lowest first, then the text.
    EXPECT_EQ(readFile(folder / "plain.bin"),
              (Bytes{4, 11, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}));

    BoxStore store(folder.path());
    EXPECT_EQ(store.openBox("secret", BoxCipher(key)).get("k"), Value("hello world"));
}

TEST(BoxCipher, EveryFrameGetsAFreshVector) {
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("secret", BoxCipher(keyBytes(0)));
    box.put("a", "same");
    box.put("b", "same");
    Bytes file = readFile(folder / "secret.cbox");
    // Both keys are one character long and the values are equal, so the two frames have the same
    // length and the second starts at the middle of the file.
    std::size_t frameLength = file.size() / 2;
    EXPECT_NE(Bytes(file.begin() + 7, file.begin() + 23),
              Bytes(file.begin() + frameLength + 7, file.begin() + frameLength + 23));
}

TEST(BoxCipher, BoxWrittenUnderAnotherKeyOpensEmptyAfterABackup) {
    TempFolder folder;
    {
        BoxStore store(folder.path());
        store.openBox("secret", BoxCipher(keyBytes(0))).putAll({{"a", 1}, {"b", 2}});
    }
    Bytes written = readFile(folder / "secret.cbox");

    StoreWithConsole other(folder.path());
    // Only the key differs from the first opening, so the untouched file is treated as corrupted:
    // the box starts empty, the file is cut to 0 bytes and the backup holds the earlier bytes.
    Box& box = other.store.openBox("secret", BoxCipher(keyBytes(1)));
    EXPECT_TRUE(box.isEmpty());
    EXPECT_THAT(other.console, ElementsAre("Recovering corrupted box."));
    EXPECT_EQ(std::filesystem::file_size(folder / "secret.cbox"), 0u);
    EXPECT_EQ(readFile(folder / "secret.cbox.bak"), written);
}

TEST(BoxCipher, KeyMustBe32Bytes) {
    // One byte too few and one too many, the nearest lengths on either side of 32.
    EXPECT_EQ(errorOf([] { BoxCipher(Bytes(31)); }), "The encryption key has to be a 32 byte (256 bit) array.");
    EXPECT_EQ(errorOf([] { BoxCipher(Bytes(33)); }), "The encryption key has to be a 32 byte (256 bit) array.");
}

TEST(BoxCipher, BlockThatDoesNotDecryptFailsTheOpening) {
    BoxCipher cipher(keyBytes(0));
    // After the 16-byte vector these leave 16 bytes that do not decrypt to valid padding, 24 bytes
    // that are no multiple of the AES block, and no ciphertext at all.
    for (Bytes block : {Bytes(32, 0x5A), Bytes(40, 0), Bytes(16, 0)}) {
        TempFolder folder;
        Bytes body = textKey("k");
        body.insert(body.end(), block.begin(), block.end());
        // The frame is built with this cipher's own key checksum, so the failure comes from
        // decrypting the block and not from a checksum mismatch, which would lead to recovery as
        // with another key.
        writeFile(folder / "secret.cbox", frame(body, cipher.keyChecksum()));
        BoxStore store(folder.path());
        EXPECT_EQ(errorOf([&] { store.openBox("secret", cipher); }),
                  "The box \"secret\" in " + (folder / "secret.cbox").string() +
                      " holds an entry that cannot be read: Invalid or corrupted pad block")
            << block.size() << " bytes";
    }
}

}  // namespace
}  // namespace store
