#pragma once

// The test as the main window of real child windows: the SIP core registered
// at kamailio as 101, the chats and file transfers of the main window with
// their child windows started from the real program, the window methods
// answered, the test relay for the bytes of a transfer. Ann (102) is a domain
// user whom sipp plays. Each child runs the test input the test puts into
// CORVALA_TEST_INPUT_<kind> before it starts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/features/chats/state/chat_state_notifier.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/file_transfer/state/file_transfer_manager.h"
#include "app/features/file_transfer/state/file_transfer_notifier.h"
#include "app/features/file_transfer/state/url_opener.h"
#include "app/hub/main_window_chats.h"
#include "app/hub/main_window_file_transfers.h"
#include "app/hub/window_methods.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"
#include "tests/support/main_instance.h"
#include "tests/support/peer_lifetime.h"

namespace corvala {

inline std::string textOfFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the main window hands to the desktop's opener.
struct RecordedUrls final : UrlOpener {
    std::vector<QUrl> opened;
    void open(const QUrl& url) override { opened.push_back(url); }
};

struct IgnoredUnreadNotification final : UnreadChatNotification {
    void showUnreadMessagesForChat(const std::string&, std::int64_t) override {}
};

class MainWindowOfChildren : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    MainWindowOfChildren() {
        test_support::endWithThisProcess(relay);
        relay.start(FILE_RELAY, {});
        QByteArray out;
        EXPECT_TRUE(test_support::waitUntil([&] {
            out += relay.readAllStandardOutput();
            return out.contains("ready\n");
        }));
        relayAddress = out.left(out.indexOf('\n')).mid(10).toStdString();
        test_support::awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        EXPECT_TRUE(test_support::waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        const AuthorizationData session{.userName = "101", .userDisplayName = "Ivan", .userId = 7,
                                        .domainName = domain, .applicationProxy = relayAddress};
        // The children start from the instance: its session and language are theirs.
        main.instance->setAuthData(session);
        main.instance->setLang("en");
        scope().set(authorizationDataProvider, std::make_shared<AuthorizationData>(session));
        scope().set(langProvider, std::string("en"));
        scope().set(persistentContactsProvider, sharedList(std::vector{ann}));
        scope().read(windowMethods);
    }

    ~MainWindowOfChildren() override {
        test_support::awaitTask(host().closeAll());
        window.reset();
        telvox::LibraryContext::close();
        relay.kill();
        relay.waitForFinished();
    }

    platform::state::Scope& scope() { return *window->scope; }
    platform::multiwindow::WindowHost& host() { return *main.windowHost; }
    store::Box& mainBox(const std::string& name) { return main.instance->boxes().box(name); }

    // A MESSAGE from Ann as sipp sends it (its body ends with CRLF).
    void annSends(const std::string& contentType, const std::string& body) {
        sendMessageThrough(registrar, contentType, body);
    }

    // Waits, with this window's events going on, until sipp ends its scenario; true when it passed.
    static bool passes(test_support::Sipp& sipp) {
        return test_support::waitUntil([&] { return sipp.passed(std::chrono::milliseconds(0)); });
    }

    std::string childLog(WindowType kind) const {
        return textOfFile(main.instance->appStorage().appLogs / ("ui-" + std::string(platform::enumName(kind)) + ".log"));
    }
    // Waits until the child's test input has carried out `step` `times` times in all.
    bool waitForStep(WindowType kind, const std::string& step, int times = 1) {
        const std::string line = "test input done: " + step + "\n";
        return test_support::waitUntil([&] {
            const std::string log = childLog(kind);
            int found = 0;
            for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++found;
            return found >= times;
        });
    }

    // The child windows never load the SIP core, which this process has loaded.
    static void expectNoChildMapsTheSipCore() {
        const char* sipCore = "/(libtelvox_core|liblinphone)[^/]*\\.so";
        int children = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string pid, name, state;
            long parent = 0;
            if (!(stat >> pid >> name >> state >> parent) || parent != ::getpid()) continue;
            if (textOfFile(entry.path() / "cmdline").find("--child-window") == std::string::npos) continue;
            ++children;
            const std::string maps = textOfFile(entry.path() / "maps");
            EXPECT_THAT(maps, testing::HasSubstr("/libQt6Widgets.so")) << "the maps of a running window";
            EXPECT_THAT(maps, testing::Not(testing::ContainsRegex(sipCore)));
        }
        EXPECT_EQ(children, 1);
        EXPECT_THAT(textOfFile("/proc/self/maps"), testing::ContainsRegex(sipCore));
    }

    const std::string domain = "127.0.0.1";
    const Contact ann{.id = 12, .contactType = ContactType::domainUsers, .displayName = "Ann", .name = "102",
                      .domainName = domain};
    QProcess relay;
    std::string relayAddress;
    store::TempFolder documents;
    store::TempFolder downloads;
    std::shared_ptr<RecordedUrls> opener = std::make_shared<RecordedUrls>();
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    // Outlives the scope, whose chats and transfers start windows through it.
    test_support::BareMainInstance main{QStringLiteral(CORVALA_PROGRAM)};
    std::optional<ControllerWindow> window{
        std::in_place, shippedDocumentsIn(documents.path()),
        std::vector<platform::state::Override>{
            mainWindowFileTransfers(),
            fileTransferWindowsProvider.overrideWith(
                [this](platform::state::Ref& ref) { return mainWindowFileTransferWindows(ref, *main.instance); }),
            // The main window's chats, with the desktop's notification of unread chats left out.
            chatEnvironmentProvider.overrideWith([this](platform::state::Ref& ref) {
                ChatEnvironment environment = *mainWindowChatEnvironment(ref, *main.instance);
                environment.notification = std::make_shared<IgnoredUnreadNotification>();
                return std::make_shared<const ChatEnvironment>(std::move(environment));
            }),
            urlOpenerProvider.overrideWithValue(std::shared_ptr<UrlOpener>(opener)),
            downloadsFolderProvider.overrideWithValue(
                std::function<std::string()>([this] { return (downloads / "in").string(); }))}};
    // The main window's answers to its children, on a ref that lives as long as the scope.
    const platform::state::DerivedHandle<bool> windowMethods = platform::state::derived([this](platform::state::Ref& ref) {
        installWindowMethods(ref, host());
        return true;
    });
};

}  // namespace corvala
