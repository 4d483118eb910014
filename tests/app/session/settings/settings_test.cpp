// Settings over a temporary box: defaults, stored values, setters and what
// they push into the engine, the account document and the window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/session/settings/settings_table.h"
#include "settings_fixture.h"

namespace corvala {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using SettingsTest = SettingsFixture;

TEST_F(SettingsTest, EmptyBoxGivesEveryDefaultAndStoresNothing) {
    // Nothing is put into the box first, so what the getters return comes from the table, from the
    // fake engine for the two folders, or from the shipped account document.
    const Settings& s = settings();
    EXPECT_EQ(s.awaySecs(), 320);
    EXPECT_TRUE(s.presence());
    EXPECT_EQ(s.accountUrl(), "https://pbx.example.nimbo/lk_new/#/user?corvala");
    EXPECT_EQ(s.downloadsPath(), "/engine/downloads");
    EXPECT_EQ(s.afterCallTimeAfterOutgoing(), 600);
    EXPECT_EQ(s.autoAnswerSecs(), -1);
    EXPECT_FALSE(s.jumpInviteTabs());
    EXPECT_EQ(s.recordsPath(), "/engine/records");
    EXPECT_EQ(s.logLevel(), 3);
    EXPECT_EQ(s.keepAliveType(), "udp");
    EXPECT_TRUE(s.plc());
    EXPECT_FALSE(s.noise());
    EXPECT_FALSE(s.autoRecord());
    EXPECT_EQ(s.transport(), "UDP");
    EXPECT_EQ(s.videoDeviceId(), std::nullopt);
    EXPECT_EQ(s.playbackDeviceId(), std::nullopt);
    EXPECT_EQ(s.captureDeviceId(), std::nullopt);
    EXPECT_EQ(s.ringingDeviceId(), std::nullopt);
    EXPECT_EQ(s.inVolume(), 100);
    EXPECT_EQ(s.outVolume(), 100);
    EXPECT_TRUE(s.systemNotifications());
    EXPECT_FALSE(s.autoLogin());
    EXPECT_EQ(s.microSense(), 3);
    EXPECT_TRUE(s.noiseCancel());
    EXPECT_TRUE(s.autoVolume());
    EXPECT_THAT(s.proxies(), IsEmpty());
    EXPECT_EQ(s.lastCredentials(), std::nullopt);
    EXPECT_EQ(s.backingLastCredentials(), std::nullopt);
    // The shipped account document's values.
    EXPECT_EQ(s.regExpiresSec(), 300);
    EXPECT_EQ(s.keepAliveInterval(), 15);
    EXPECT_EQ(s.rtpStartPortRange(), 10000);
    EXPECT_EQ(s.rtpPortRage(), 1000);

    // Reading a default must not store it. Otherwise a later change of the default would not reach
    // anyone whose box had been read once.
    EXPECT_EQ(box().length(), 0u);
    EXPECT_THAT(calls.calls, IsEmpty());
}

TEST_F(SettingsTest, StoredValuesWinOverDefaultsAndAWrongKindFailsItsGetter) {
    // The values go in before the first call of settings(), which loads the account document from
    // the same box.
    box().put("awaySecs", 60);
    box().put("accountUrl", "https://panel.example/");
    box().put("recordsPath", "/home/ivan/records");
    box().put("autoRecord", true);
    // A number kept as text is not converted, even though "5" could be parsed.
    box().put("logLevel", "5");
    EXPECT_EQ(settings().awaySecs(), 60);
    EXPECT_EQ(settings().accountUrl(), "https://panel.example/");
    EXPECT_EQ(settings().recordsPath(), "/home/ivan/records");
    EXPECT_TRUE(settings().autoRecord());
    // Caught by hand rather than with EXPECT_THROW because the message is checked too. It names
    // the key and both kinds, which is what a reader of the log needs.
    try {
        settings().logLevel();
        FAIL() << "a text under \"logLevel\" was read as a number";
    } catch (const SettingsError& error) {
        EXPECT_STREQ(error.what(), "the setting \"logLevel\" holds text, not an integer");
    }
    EXPECT_EQ(box().get("logLevel"), store::Value("5")) << "the stored value is left as it was";
}

TEST_F(SettingsTest, SettersThatOnlyStore) {
    Settings& s = settings();
    s.setPresence(false);
    s.setAutoAnswerSecs(5);
    s.setJumpInviteTabs(true);
    s.setDownloadsPath("/tmp/in");
    s.setVideoDeviceId("Camera,v4l2");
    s.setInVolume(0);
    s.setOutVolume(100);
    s.setAutoLogin(true);
    s.setLang("ru");
    s.setMicroSense(5);
    s.setNoiseCancel(false);
    s.setAutoVolume(false);
    // Blanks, a tab and commas all separate hosts, and the empty piece after the last comma is
    // dropped, so three hosts come out.
    s.setTrustedSipHosts(" 10.0.0.7, pbx2.example\tpbx3.example ,");
    EXPECT_FALSE(s.presence());
    EXPECT_EQ(s.autoAnswerSecs(), 5);
    EXPECT_TRUE(s.jumpInviteTabs());
    EXPECT_EQ(s.downloadsPath(), "/tmp/in");
    EXPECT_EQ(s.videoDeviceId(), "Camera,v4l2");
    EXPECT_EQ(s.inVolume(), 0);
    EXPECT_EQ(s.outVolume(), 100);
    EXPECT_TRUE(s.autoLogin());
    // The language is checked in the box itself, under its key.
    EXPECT_EQ(box().get("lang"), store::Value("ru"));
    EXPECT_EQ(s.microSense(), 5);
    EXPECT_FALSE(s.noiseCancel());
    EXPECT_FALSE(s.autoVolume());
    EXPECT_EQ(s.trustedSipHosts(), (std::vector<std::string>{"10.0.0.7", "pbx2.example", "pbx3.example"}));
    EXPECT_THAT(calls.calls, IsEmpty());

    // For a device, no value means no key: the entry is removed rather than stored as null. The
    // last credentials, tested further down, keep their key instead.
    s.setVideoDeviceId(std::nullopt);
    EXPECT_FALSE(box().containsKey("videoDeviceId"));
}

TEST_F(SettingsTest, EngineSettersStoreAndThenTellTheEngine) {
    struct Case {
        std::function<void(Settings&)> set;
        std::string key;
        store::Value stored;
        std::string call;
    };
    // The notifications rows are inverted on the way: the setting says whether to show them, the
    // engine call whether to pause them, so false is sent as true. The setting for noise reaches
    // the engine as setCng.
    const std::vector<Case> cases = {
        {[](Settings& s) { s.setLogLevel(5); }, "logLevel", 5, "setLoggingLevel(5)"},
        {[](Settings& s) { s.setPlc(false); }, "plc", false, "setPlc(false)"},
        {[](Settings& s) { s.setNoise(true); }, "noise", true, "setCng(true)"},
        {[](Settings& s) { s.setAutoRecord(true); }, "autoRecord", true, "setAutoRecord(true)"},
        {[](Settings& s) { s.setRecordsPath("/r"); }, "recordsPath", "/r", "setRecordsPath(/r)"},
        {[](Settings& s) { s.setSystemNotifications(false); }, "systemNotifications", false,
         "pauseNotificationsCenter(true)"},
        {[](Settings& s) { s.setSystemNotifications(true); }, "systemNotifications", true,
         "pauseNotificationsCenter(false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The cases share one log, so it is emptied for each; the check below then proves exactly
        // one call per setter.
        calls.calls.clear();
        c.set(settings());
        EXPECT_EQ(box().get(c.key), c.stored);
        EXPECT_THAT(calls.calls, ElementsAre(c.call));
    }
}

TEST_F(SettingsTest, AccountDocumentSettersWriteTheirPathAndReapplyTheDocument) {
    struct Case {
        std::function<void(Settings&)> set;
        std::string key;
        std::string_view path;
        int value;
    };
    // The first key ends in "Min", but setter, box and document all hold the same 600: nothing is
    // converted on the way. The key must keep its spelling to find values already stored.
    const std::vector<Case> cases = {
        {[](Settings& s) { s.setRegExpiresSec(600); }, "regExpiresMin", config_path::timeoutSec, 600},
        {[](Settings& s) { s.setRtpStartPortRange(20000); }, "rtpStartPortRange", config_path::rtpPort, 20000},
        {[](Settings& s) { s.setRtpPortRage(100); }, "rtpPortRage", config_path::rtpPortRange, 100},
        {[](Settings& s) { s.setKeepAliveInterval(30); }, "keepAliveInterval", config_path::udpKaIntervalSec, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        calls.calls.clear();
        c.set(settings());
        EXPECT_EQ(box().get(c.key), store::Value(c.value));
        EXPECT_EQ(accountValue(c.path), c.value);
        ASSERT_THAT(calls.calls, ElementsAre("modifyAccountConfig"));
        // The engine is given the text of the whole document, not just the changed path, and it
        // must be the text after the change.
        EXPECT_EQ(engine_->appliedConfigs.back(), account_->text());
    }
    EXPECT_EQ(settings().regExpiresSec(), 600);
}

TEST_F(SettingsTest, AnEngineFailureIsLoggedAndTheStoredValueStays) {
    // The fake engine fails the calls named here. The two setters cover both routes, a direct
    // engine call and a reapplied account document.
    calls.failing = {"setPlc", "modifyAccountConfig"};
    settings().setPlc(false);
    settings().setRegExpiresSec(900);
    // Neither setter threw, and both values hold in spite of the failure. The document has the new
    // expiry too, so it is changed before the engine is told.
    EXPECT_FALSE(settings().plc());
    EXPECT_EQ(settings().regExpiresSec(), 900);
    EXPECT_EQ(accountValue(config_path::timeoutSec), 900);
    // One line per failure, made of what was being done and the engine's own message. The leading
    // "error: " is added by the fixture's log sink.
    EXPECT_THAT(logLines, ElementsAre("error: settings: setting packet-loss concealment failed: setPlc: no engine",
                                      "error: settings: applying the registration expiry failed: "
                                      "modifyAccountConfig: no engine"));
}

TEST_F(SettingsTest, ValuesOutsideTheirRangeAreRefusedBeforeAnythingIsStored) {
    // Several values lie just past a limit, such as a volume of 101 or -1 and an expiry of 59 s.
    // The first host list has one good entry and one with a port, and the bad one is enough to
    // refuse the list.
    const std::vector<std::function<void(Settings&)>> refused = {
        [](Settings& s) { s.setTransport("SCTP"); },
        [](Settings& s) { s.setKeepAliveType("tcp"); },
        [](Settings& s) { s.setInVolume(101); },
        [](Settings& s) { s.setOutVolume(-1); },
        [](Settings& s) { s.setRtpStartPortRange(70000); },
        [](Settings& s) { s.setRtpPortRage(-1); },
        [](Settings& s) { s.setKeepAliveInterval(-5); },
        [](Settings& s) { s.setRegExpiresSec(-1); },
        [](Settings& s) { s.setRegExpiresSec(0); },
        [](Settings& s) { s.setRegExpiresSec(59); },
        [](Settings& s) { s.setRegExpiresSec(10000); },
        [](Settings& s) { s.setAwaySecs(-1); },
        // A port, brackets or a scheme: the engine would take none of these for a host.
        [](Settings& s) { s.setTrustedSipHosts("pbx.example 10.0.0.7:5060"); },
        [](Settings& s) { s.setTrustedSipHosts("[::1]"); },
        [](Settings& s) { s.setTrustedSipHosts("sip:pbx.example"); },
    };
    for (const auto& set : refused) EXPECT_THROW(set(settings()), std::invalid_argument);
    // Checked once after the whole loop: since the cases share one box and one log, a single leak
    // from any of them would show here.
    EXPECT_EQ(box().length(), 0u);
    EXPECT_THAT(calls.calls, IsEmpty());
}

// A ring limit so short that nobody could answer (at 0 every incoming call
// ended at once) is not used; the default holds instead.
TEST_F(SettingsTest, AStoredRingLimitUnderTheShortestIsNotUsed) {
    // 29 and 30 are the two sides of the limit: 29 gives way to the default of 180, 30 is used as
    // stored.
    const struct {
        int stored;
        int used;
    } cases[] = {{0, 180}, {-5, 180}, {29, 180}, {30, 30}, {600, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        logLines.clear();
        // Written straight to the box, so it is the getter that has to deal with a bad stored
        // value.
        box().put("ringLimitSecs", c.stored);
        EXPECT_EQ(settings().ringLimitSecs(), c.used);
        // The log was emptied before the read, so a limit that is not used must be reported
        // exactly once, and one that is used not at all.
        EXPECT_EQ(logLines.size(), c.used == c.stored ? 0u : 1u);
    }
    box().put("ringLimitSecs", 0);
    settings().ringLimitSecs();
    EXPECT_EQ(logLines.back(), "error: settings: the stored ring limit of 0 s is under 30 s and not used; calls ring "
                               "for up to 180 s");
}

TEST_F(SettingsTest, AwaySecsReArmsTheAwayTimerUnlessTheOwnPresenceIsOffline) {
    using telvox::PjsuaBuddyStatus;
    // An own presence that is missing or unknown counts like online. Offline alone leaves the
    // timer as it is.
    const std::vector<std::pair<std::optional<PjsuaBuddyStatus>, bool>> cases = {
        {std::nullopt, true},
        {PjsuaBuddyStatus::pjsuaBuddyStatusOnline, true},
        {PjsuaBuddyStatus::pjsuaBuddyStatusUnknown, true},
        {PjsuaBuddyStatus::pjsuaBuddyStatusOffline, false},
    };
    for (const auto& [status, rearms] : cases) {
        calls.calls.clear();
        environment_->ownPresence = status ? std::optional(AppPresence{.statusText = "x", .status = *status})
                                           : std::nullopt;
        // The same 60 is written in every round and still re-arms the timer, so an equal value is
        // not skipped. It is stored even when the timer is left alone.
        settings().setAwaySecs(60);
        EXPECT_EQ(settings().awaySecs(), 60);
        EXPECT_EQ(calls.calls.size(), rearms ? 1u : 0u);
    }
}

TEST_F(SettingsTest, SwitchingKeepAliveTurnsTheOldKindOffAndTheNewOneOn) {
    settings().setKeepAliveType("sip_options");
    // The old kind goes off first: the document's UDP interval becomes 0 and is reapplied, and
    // then the pings start at the 15 s in force until now.
    EXPECT_THAT(calls.calls, ElementsAre("modifyAccountConfig", "setSipOptionsPing(15)"));
    EXPECT_EQ(accountValue(config_path::udpKaIntervalSec), 0);
    EXPECT_EQ(settings().keepAliveType(), "sip_options");
    // The interval the user sees stays 15 although the document now holds 0, so switching back can
    // restore it.
    EXPECT_EQ(settings().keepAliveInterval(), 15);

    calls.calls.clear();
    settings().setKeepAliveType("udp");
    // The same rule in the other direction: pings off with 0, then the document gets its 15 back
    // and is applied.
    EXPECT_THAT(calls.calls, ElementsAre("setSipOptionsPing(0)", "modifyAccountConfig"));
    EXPECT_EQ(accountValue(config_path::udpKaIntervalSec), 15);

    calls.calls.clear();
    // With UDP in use a new interval goes to the document alone, with no call for pings.
    settings().setKeepAliveInterval(25);
    EXPECT_THAT(calls.calls, ElementsAre("modifyAccountConfig"));
    EXPECT_EQ(accountValue(config_path::udpKaIntervalSec), 25);
}

TEST_F(SettingsTest, PreloadPushesTheStoredValuesIntoTheEngineInOrder) {
    // Four values are stored and the rest left out, so the calls below mix stored values with
    // defaults, such as the engine's own records folder.
    box().put("plc", false);
    box().put("logLevel", 4);
    box().put("keepAliveType", "sip_options");
    box().put("keepAliveInterval", 20);
    settings().preload();
    // The last two calls are the switch to pings: UDP off through the document, then pings at the
    // stored 20 s.
    EXPECT_THAT(calls.calls, ElementsAre("setAutoRecord(false)", "setRecordsPath(/engine/records)", "setCng(false)",
                                         "setLoggingLevel(4)", "setPlc(false)", "modifyAccountConfig",
                                         "setSipOptionsPing(20)"));
    EXPECT_EQ(accountValue(config_path::udpKaIntervalSec), 0);
    // The setters it goes through store their values.
    EXPECT_EQ(box().get("noise"), store::Value(false));

    calls.calls.clear();
    // Put into the box directly, because the setter would make engine calls of its own.
    box().put("keepAliveType", "udp");
    settings().preload();
    // The first five calls of the list above remain.
    EXPECT_EQ(calls.calls.size(), 5u) << "no keep-alive calls for udp";
}

TEST_F(SettingsTest, GetListenableTellsOfWritesAndDeletionsOfItsKeysOnly) {
    int changes = 0;
    auto subscription = settings().getListenable({"plc", "noise"}, [&] { ++changes; });
    // This counts although true is the default, because the box had no entry for it. The volume is
    // not a watched key, and the removal makes the second change.
    settings().setPlc(true);
    settings().setInVolume(50);
    box().remove("plc");
    EXPECT_EQ(changes, 2);
    subscription.cancel();
    // Noise is a watched key, so a count that stays at 2 shows that the cancellation took effect.
    settings().setNoise(true);
    EXPECT_EQ(changes, 2);
}

TEST_F(SettingsTest, LoginAndFavouritesKeysKeepTheirStoredForms) {
    // The key is the user, the full name of the contact type and "favs", joined without
    // separators. Any change to this form would leave stored favourites unfound.
    EXPECT_EQ(Settings::favouritesKey("ivan", ContactType::personal), "ivanContactType.personalfavs");
    settings().setFavourites("ivan", ContactType::personal, {3, 1});
    // The ids are stored in the order given, not sorted.
    EXPECT_EQ(box().get("ivanContactType.personalfavs"), store::Value(store::Value::IntList{3, 1}));
    EXPECT_THAT(settings().favourites("ivan", ContactType::personal), ElementsAre(3, 1));
    // The other contact type has a key of its own, and a key that is absent reads as an empty
    // list.
    EXPECT_THAT(settings().favourites("ivan", ContactType::domain), IsEmpty());

    settings().setLastCredentials(7);
    settings().setBackingLastCredentials(7);
    EXPECT_EQ(box().get("last_credentials"), store::Value(7));
    EXPECT_EQ(settings().lastCredentials(), 7u);
    EXPECT_EQ(settings().backingLastCredentials(), 7u);
    settings().setLastCredentials(std::nullopt);
    // Clearing the credentials leaves the key in the box, unlike clearing a device, yet the getter
    // reports no value.
    EXPECT_TRUE(box().containsKey("last_credentials"));
    EXPECT_EQ(settings().lastCredentials(), std::nullopt);

    box().put("proxies", store::Value::TextList{"sip:10.0.0.1"});
    EXPECT_THAT(settings().proxies(), ElementsAre("sip:10.0.0.1"));
}

}  // namespace
}  // namespace corvala
