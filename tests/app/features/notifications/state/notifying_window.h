#pragma once

// The main window as far as its notification centre reaches, over the real
// SIP core: the hub with its call rules and call control, the real chats over
// temporary boxes whose chat windows are only written down, the domain users
// Ann (102), Bob (103) and "A & <b>B</b>" (104), and the main window's centre
// on the given bus.

#include <QDBusConnection>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/storage/stored_records.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/notifications/state/desktop_notification_center.h"
#include "app/hub/main_window_notifications.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "tests/app/hub/real_call_control.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/support/event_loop.h"

namespace corvala {

// Chat windows that are only written down: the titles of those presented.
struct PresentedChatWindows final : ChatWindows {
    std::vector<QString> titles;
    QCoro::Task<int> open(std::string) override { co_return static_cast<int>(titles.size()) + 1; }
    QCoro::Task<> present(int, platform::multiwindow::WindowFrame, QString title) override {
        titles.push_back(title);
        co_return;
    }
    QCoro::Task<> bringUp(int) override { co_return; }
    std::vector<int> openWindowIds() const override { return {}; }
    QCoro::Task<nlohmann::ordered_json> invoke(int, std::string, std::string) override { co_return nlohmann::ordered_json(); }
};

inline const std::string notifyingDomain = "127.0.0.1";

inline Contact notifyingDirectoryUser(std::int64_t id, const std::string& number, const std::string& displayName) {
    return Contact{.id = id, .contactType = ContactType::domainUsers, .displayName = displayName, .name = number,
                   .domainName = notifyingDomain};
}

struct NotifyingWindow {
    NotifyingWindow(QDBusConnection bus, SipConfigSources documents) {
        // The notifications' icons come from the sets the window's root fills.
        icons::IconStorage::setDesign();
        for (auto& adapter : appRecordAdapters()) chatStore.registerAdapter(adapter);
        chatStore.openBox("chats");
        chatStore.openBox("chat-messages");
        auto handles = realCallControlOverrides(hooks);
        // The directory as loaded at each sign-in; the hub copies it.
        handles.push_back(allContactsProvider.overrideWith([](platform::state::Ref& ref) {
            ref.watch(authorizationDataProvider);
            return platform::state::AsyncValue<ContactList>::ofData(
                sharedList(std::vector{notifyingDirectoryUser(12, "102", "Ann"), notifyingDirectoryUser(13, "103", "Bob"),
                                       notifyingDirectoryUser(14, "104", "A & <b>B</b>")}));
        }));
        handles.push_back(mainWindowNotificationCentre(std::move(bus)));
        handles.push_back(
            chatsProvider.overrideWith([](platform::state::Ref& ref) { return std::make_shared<ChatsNotifier>(ref); }));
        handles.push_back(chatEnvironmentProvider.overrideWith([this](platform::state::Ref& ref) {
            return std::make_shared<const ChatEnvironment>(
                ChatEnvironment{.chats = &chatStore.box("chats"),
                                .chatMessages = &chatStore.box("chat-messages"),
                                .windows = chatWindows,
                                .notification = centreUnreadChatNotification(ref)});
        }));
        window.emplace(std::move(documents), std::move(handles));
    }

    platform::state::Scope& scope() { return *window->scope; }
    DesktopNotificationCenter& centre() {
        return dynamic_cast<DesktopNotificationCenter&>(*scope().notifier(notificationCenterControllerProvider));
    }

    // User 101 signed in, in English; the hub has copied the directory.
    void signIn() {
        scope().notifier(appStateControllerProvider);
        scope().set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{
                                                   .userName = "101", .userId = 7, .domainName = notifyingDomain}));
        scope().set(langProvider, std::string("en"));
        test_support::waitUntil([&] { return scope().read(persistentContactsProvider)->size() == 3; });
    }

    test_support::HookFakes hooks;
    store::TempFolder chatFolder;
    store::BoxStore chatStore{chatFolder.path()};
    std::shared_ptr<PresentedChatWindows> chatWindows = std::make_shared<PresentedChatWindows>();
    // Ends first: the controller stands on everything above.
    std::optional<ControllerWindow> window;
};

}  // namespace corvala
