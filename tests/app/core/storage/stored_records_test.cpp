// AppCodec and SavedAuthData in their stored form, against the golden files
// of tests/app/core/box_store/golden (written by make_golden.py, the encrypted one with the
// openssl tool).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/core/box_store/box_store.h"
#include "app/core/box_store/record_box.h"
#include "app/core/storage/stored_records.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace corvala {
namespace {

using store::TempFolder;

// The key that make_golden.py encrypts auth_data.cbox with.
store::BoxCipher goldenCipher() {
    std::vector<std::uint8_t> key(32);
    // The key is the 32 bytes 0, 1, 2 and so on up to 31.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i);
    return store::BoxCipher(key);
}

// Both adapters are registered in the constructor because opening a box already reads its entries,
// and a record needs its adapter by then. The folder is declared before the store, so its path
// exists when the store is built and it outlives the store at the end.
class StoredRecords : public ::testing::Test {
protected:
    StoredRecords() {
        store_.registerAdapter(std::make_shared<AppCodecAdapter>());
        store_.registerAdapter(std::make_shared<SavedAuthDataAdapter>());
        store_.setConsole([](std::string_view) {});
    }
    // Call this before opening the box, since entries are read on opening. Tests work on a copy,
    // so the golden file itself is not touched; copy_file() throws if the target already exists.
    void copyGolden(const std::string& name, const std::string& as) {
        std::filesystem::copy_file(store::goldenFile(name), folder_ / as);
    }

    TempFolder folder_;
    store::BoxStore store_{folder_.path()};
};

TEST_F(StoredRecords, EncryptedFixtureReadsBackWithDefaultsForOlderEntries) {
    copyGolden("auth_data.cbox", "auth_data.cbox");
    store::RecordBox<SavedAuthData> logins(store_.openBox("auth_data", goldenCipher()));
    // A fatal check, because the lines below dereference both entries.
    ASSERT_EQ(logins.length(), 2u);
    EXPECT_EQ(*logins.get(0), SavedAuthData("example.nimbo", "secret", "sip:proxy.example", "ivanov", true, 4));
    // The second login comes back without a proxy, not last used and with a count of 0, where the
    // first has a value for each.
    EXPECT_EQ(*logins.get(1), SavedAuthData("old.example", "", std::nullopt, "petrov", false, 0));
}

TEST_F(StoredRecords, CodecsWriteTheGoldenBytes) {
    store::RecordBox<AppCodec> codecs(store_.openBox("codecs"));
    codecs.put(0, std::make_shared<AppCodec>("opus/48000/2", "Opus", 7, 0));
    codecs.put(1, std::make_shared<AppCodec>("PCMA/8000/1", "G.711 A-law", 0, 1));
    // The box is still open here, so each put() must have reached the file by the time it returns.
    // The whole file is compared, which makes the order of the two puts part of the expectation.
    EXPECT_EQ(store::readFile(folder_ / "codecs.cbox"), store::readFile(store::goldenFile("codecs.cbox")));
}

TEST_F(StoredRecords, CodecMissingAFieldFailsTheOpening) {
    copyGolden("codecs_missing_field.cbox", "codecs.cbox");
    // The error comes from openBox() itself, before any record is asked for. Only the end of the
    // message is compared, because its start contains the path of the temporary folder.
    EXPECT_THAT(store::errorOf([&] { store_.openBox("codecs"); }),
                ::testing::EndsWith(" holds an entry that cannot be read: Field 3 of AppCodec is missing."));
}

TEST_F(StoredRecords, SavedLoginRoundTripsAndSavesItself) {
    store::RecordBox<SavedAuthData> logins(store_.openBox("auth_data", goldenCipher()));
    auto entry = std::make_shared<SavedAuthData>("example.nimbo", "", std::nullopt, "ivanov");
    std::uint32_t key = logins.add(entry);
    // These changes touch only the object in memory; save() then writes it back under the key that
    // add() gave it, without the test naming the box or the key.
    entry->used += 1;
    entry->lastUsed = true;
    entry->save();
    // Closing the first store lets a second one open the same folder and proves that the values
    // come from the file.
    store_.close();

    store::BoxStore reopened(folder_.path());
    // Adapters belong to one store, so the new one needs its own before it opens the box.
    reopened.registerAdapter(std::make_shared<AppCodecAdapter>());
    reopened.registerAdapter(std::make_shared<SavedAuthDataAdapter>());
    store::RecordBox<SavedAuthData> again(reopened.openBox("auth_data", goldenCipher()));
    // The count went from its default 0 to 1, and the last-used flag from false to true.
    EXPECT_EQ(*again.get(key), SavedAuthData("example.nimbo", "", std::nullopt, "ivanov", true, 1));
}

TEST(StoredRecordText, PasswordIsMaskedInTheLogForm) {
    // The log form shows three asterisks in place of the password "secret", and an absent proxy is
    // written as null.
    EXPECT_EQ(SavedAuthData("d", "secret", std::nullopt, "u").toString(),
              "SavedAuthData(username: u, domain: d, password: ***, used: 0, lastUsed: false, proxy: null)");
    EXPECT_EQ(AppCodec("opus/48000/2", "Opus", 7, 0).toString(),
              "AppCodec(codecId: opus/48000/2, desc: Opus, priority: 7, newPosition: 0)");
}

}  // namespace
}  // namespace corvala
