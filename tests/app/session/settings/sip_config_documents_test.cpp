// The shipped SIP configuration documents, their loading with the stored
// settings, and the handles that hold them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/session/settings/sip_config_providers.h"
#include "settings_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

// Checks the SIP configuration documents against the JSON assets the app ships, which shippedJson
// parses afresh for each use. The first tests call the loaders directly: a loader takes the asset,
// lays the version or the stored settings over it, and throws ConfigDocumentError when either is
// faulty. The provider tests go through a Scope, where a document handle starts empty and is
// filled when its loader handle is read. Settings receives that same account document, so loader,
// setters and readers all work on one object.
Json shippedJson(std::string_view asset) {
    std::ifstream file(shippedAssets() / asset);
    return Json::parse(file);
}

// A path the app uses must exist in the asset even when no setting replaces its value, since at()
// fails on a path that is not there.
TEST(ShippedDocuments, HoldEveryPathTheAppReadsOrWrites) {
    const ConfigDocument endpoint(shippedJson(endpointAsset));
    for (const auto path : {config_path::userAgent, config_path::logFilename}) {
        EXPECT_NO_THROW(endpoint.at(path)) << path;
    }
    EXPECT_NO_THROW(endpoint.requireObject("EpConfig.MediaConfig"));
    const ConfigDocument account(shippedJson(accountAsset));
    for (const auto path : {config_path::idUri, config_path::registrarUri, config_path::timeoutSec,
                            config_path::proxies, config_path::authCreds, config_path::udpKaIntervalSec,
                            config_path::rtpPort, config_path::rtpPortRange, config_path::defaultCaptureDevice}) {
        EXPECT_NO_THROW(account.at(path)) << path;
    }
    // The loop above proves only that the paths exist; a null or an object there would pass it.
    // These two values are used as lists, so their kind is checked too.
    EXPECT_TRUE(account.at(config_path::proxies).is_array());
    EXPECT_TRUE(account.at(config_path::authCreds).is_array());
}

TEST(EndpointDocument, CarriesTheUserAgentOfThisVersion) {
    const auto document = loadEndpointDocument({.assetFolder = shippedAssets(), .version = "2.3.1"});
    EXPECT_EQ(document.at(config_path::userAgent), "corvala-windows-2.3.1");
    // The expected document is the shipped one with a single member changed, so comparing the
    // whole also catches a loader that alters anything besides the user agent.
    Json expected = shippedJson(endpointAsset);
    expected["EpConfig"]["UaConfig"]["userAgent"] = "corvala-windows-2.3.1";
    EXPECT_EQ(document.json(), expected);
}

class AccountDocumentTest : public SettingsFixture {};

// Every stored setting is optional: a key the box lacks leaves the value of the asset alone, so
// the defaults live in the asset.
TEST_F(AccountDocumentTest, AnEmptyBoxLeavesTheShippedDocument) {
    EXPECT_EQ(loadAccountDocument(shippedAssets(), box()).json(), shippedJson(accountAsset));
}

TEST_F(AccountDocumentTest, StoredValuesReplaceTheShippedOnes) {
    // Despite its key the value is carried over without conversion: 600 here arrives as 600 in
    // timeoutSec.
    box().put("regExpiresMin", 600);
    box().put("keepAliveInterval", 30);
    box().put("keepAliveType", "sip_options");  // not consulted: the preload switches UDP off
    box().put("rtpStartPortRange", 20000);
    // The key has to be spelled just so, because the loader looks the port range up under this
    // name.
    box().put("rtpPortRage", 100);
    const auto document = loadAccountDocument(shippedAssets(), box());
    EXPECT_EQ(document.intAt(config_path::timeoutSec), 600);
    EXPECT_EQ(document.intAt(config_path::udpKaIntervalSec), 30);
    EXPECT_EQ(document.intAt(config_path::rtpPort), 20000);
    EXPECT_EQ(document.intAt(config_path::rtpPortRange), 100);
}

// An expiry stored before the settings row refused it (0 removes the binding)
// never reaches the registrar: the shipped one stays.
TEST_F(AccountDocumentTest, AStoredExpiryOutsideWhatRegistrarsTakeIsNotUsed) {
    // 59 and 10000 lie on either side of the 600 accepted above, so a value too small and one too
    // large are both tried.
    for (const int stored : {0, 59, 10000}) {
        // A new log for each value keeps the comparison below to exactly one warning.
        test_support::RecordedLog log;
        box().put("regExpiresMin", stored);
        EXPECT_EQ(loadAccountDocument(shippedAssets(), box()).intAt(config_path::timeoutSec), 300) << stored;
        EXPECT_EQ(log.lines, std::vector<std::string>{"[W] the stored registration expiry " + std::to_string(stored) +
                                                      " is not used; the account keeps 300"});
    }
}

TEST_F(AccountDocumentTest, FaultyAssetsAndSettingsFailWithTheReason) {
    const auto assets = folder_.path() / "assets";
    // accountAsset lies in the pjsip subfolder, and an ofstream does not create missing folders.
    std::filesystem::create_directories(assets / "pjsip");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load, and each write replaces the one before.
    const auto write = [&](const std::string& text) { std::ofstream(assets / accountAsset) << text; };
    // Only ConfigDocumentError is turned into text; an exception of another type escapes and fails
    // the test, and a load that succeeds gives "no error", which matches none of the expectations.
    const auto errorOf = [&] {
        try {
            loadAccountDocument(assets, box());
        } catch (const ConfigDocumentError& error) {
            return std::string(error.what());
        }
        return std::string("no error");
    };

    EXPECT_THAT(errorOf(), HasSubstr("cannot read the SIP configuration"));
    write("{\"AccountConfig\": ");
    EXPECT_THAT(errorOf(), HasSubstr("pjsip/account.json is not JSON"));
    Json lacking = shippedJson(accountAsset);
    // The error names the missing section itself and not a value inside it.
    lacking["AccountConfig"].erase("AccountNatConfig");
    write(lacking.dump());
    EXPECT_EQ(errorOf(), "the SIP configuration lacks AccountConfig.AccountNatConfig");
    // The sound asset has to be back in place first, or the load would still fail on the lacking
    // section and never show the fault in the setting.
    write(shippedJson(accountAsset).dump());
    box().put("rtpPortRage", "100");
    EXPECT_EQ(errorOf(), "the setting \"rtpPortRage\" holds text, not an integer");
}

// The handles in a window's scope, with the shipped documents and Settings
// over the fixture's box.
class SipConfigProvidersTest : public SettingsFixture {
protected:
    // The Settings factory takes the account document through accountConfigProvider, so its
    // setters edit the very object the loader fills.
    platform::state::Scope scope_{{
        sipConfigSourcesProvider.overrideWithValue({.assetFolder = shippedAssets(), .version = "2.3.1"}),
        settingsProvider.overrideWith([this](platform::state::Ref& ref) {
            return std::make_shared<Settings>(Settings::Dependencies{.settings = box(),
                                                                     .userSubs = userSubs(),
                                                                     .accountConfig = ref.read(accountConfigProvider),
                                                                     .engine = engine_,
                                                                     .environment = environment_,
                                                                     .log = [](LogLevel, std::string_view) {}});
        }),
    }};
};

TEST_F(SipConfigProvidersTest, DocumentsAreEmptyUntilTheirLoadersRunOnce) {
    box().put("rtpStartPortRange", 20000);
    const auto account = scope_.read(accountConfigProvider);
    EXPECT_TRUE(account->isEmpty());
    EXPECT_TRUE(scope_.read(sipConfigProvider)->isEmpty());

    const auto load = scope_.read(initinalAccountConfigProvider);
    // The load is passed as a parameter because parameters are copied into the coroutine's frame
    // and stay valid while it is suspended.
    test_support::awaitTask([](DocumentLoad load) -> QCoro::Task<> { co_await *load; }(load));
    EXPECT_EQ(scope_.read(accountConfigProvider), account) << "the same document object, filled";
    EXPECT_EQ(account->intAt(config_path::rtpPort), 20000);
    EXPECT_EQ(scope_.read(initinalAccountConfigProvider), load) << "loaded once";

    // This load is not awaited: the document has to be filled by the time the read returns.
    scope_.read(initialSipConfigProvider);
    EXPECT_EQ(scope_.read(sipConfigProvider)->at(config_path::userAgent), "corvala-windows-2.3.1");

    // Settings edits the document the handle holds.
    scope_.read(settingsProvider)->setRegExpiresSec(600);
    EXPECT_EQ(account->intAt(config_path::timeoutSec), 600);
}

TEST_F(SipConfigProvidersTest, AFailedLoadLeavesTheDocumentEmptyAndFailsItsAwaiters) {
    platform::state::Scope scope({sipConfigSourcesProvider.overrideWithValue({.assetFolder = folder_.path(), .version = "1"})});
    // Nothing was put in this folder, so the load fails. The read itself does not throw; the error
    // reaches whoever awaits the load.
    const auto load = scope.read(initialSipConfigProvider);
    EXPECT_THROW(test_support::awaitTask([](DocumentLoad load) -> QCoro::Task<> { co_await *load; }(load)),
                 ConfigDocumentError);
    EXPECT_TRUE(scope.read(sipConfigProvider)->isEmpty());
}

// The handle has no usable default, so a scope must override it as the fixture above does.
TEST(SettingsProvider, IsAnErrorInAWindowThatDoesNotProvideIt) {
    platform::state::Scope scope;
    EXPECT_THROW(scope.read(settingsProvider), std::logic_error);
}

}  // namespace
}  // namespace corvala
