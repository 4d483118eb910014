#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/session/settings/settings.h"
#include "app/session/settings/sip_config_documents.h"
#include "fakes.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace corvala {

// The shipped documents, read from the source tree.
inline std::filesystem::path shippedAssets() { return CORVALA_ASSET_DIR; }

// Settings over temporary "settings" and "user_subs" boxes and the shipped
// account document, with a fake engine and window that log into `calls` and
// a log sink that collects lines as "info: ..." and "error: ...".
class SettingsFixture : public ::testing::Test {
protected:
    SettingsFixture() {
        store_.openBox("settings");
        store_.openBox("user_subs");
    }

    store::Box& box() { return store_.box("settings"); }
    store::Box& userSubs() { return store_.box("user_subs"); }

    // Made on first use, so that a test can store values before the account
    // document is loaded from the box.
    Settings& settings() {
        if (!settings_) {
            account_ = std::make_shared<ConfigDocument>(loadAccountDocument(shippedAssets(), box()));
            settings_ = std::make_unique<Settings>(Settings::Dependencies{
                .settings = box(),
                .userSubs = userSubs(),
                .accountConfig = account_,
                .engine = engine_,
                .environment = environment_,
                .log = [this](LogLevel level, std::string_view line) {
                    logLines.push_back((level == LogLevel::error ? "error: " : "info: ") + std::string(line));
                }});
        }
        return *settings_;
    }

    std::int64_t accountValue(std::string_view path) const { return account_->intAt(path); }

    store::TempFolder folder_;
    store::BoxStore store_{folder_.path()};
    test_support::CallLog calls;
    std::shared_ptr<test_support::FakeEngine> engine_ = std::make_shared<test_support::FakeEngine>(calls);
    std::shared_ptr<test_support::FakeEnvironment> environment_ =
        std::make_shared<test_support::FakeEnvironment>(calls);
    std::vector<std::string> logLines;
    std::shared_ptr<ConfigDocument> account_;
    std::unique_ptr<Settings> settings_;
};

}  // namespace corvala
