/*
 * Binds the chats to the main window: HostChatWindows turns window requests into calls on the
 * window host, AccountSender turns messages into sends on the SIP controller, and
 * mainWindowChatEnvironment() joins both with the two boxes and the unread notification. Opening a
 * window is left to the start callback, so other kinds of window can use the same adapter. Host,
 * ref and instance are held by reference and must outlive what is built here.
 */
#include "app/hub/main_window_chats.h"

#include "app/core/storage/app_boxes.h"
#include "app/hub/main_window_notifications.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/instance/app_instance.h"
#include "platform/multiwindow/window_host.h"

namespace corvala {

namespace {

using platform::multiwindow::WindowFrame;
using platform::multiwindow::WindowHost;

class HostChatWindows final : public ChatWindows {
public:
    HostChatWindows(WindowHost& host, StartChatWindow start) : host_(host), start_(std::move(start)) {}

    QCoro::Task<int> open(std::string argJson) override { return start_(std::move(argJson)); }
    QCoro::Task<> present(int windowId, WindowFrame frame, QString title) override {
        // Each step is awaited before the next: centring needs the final size, and show comes last
        // so that the window appears already sized, placed and titled. If a step throws, the
        // window is not shown.
        co_await host_.setFrame(windowId, frame);
        co_await host_.center(windowId);
        co_await host_.setTitle(windowId, std::move(title));
        co_await host_.show(windowId);
    }
    QCoro::Task<> bringUp(int windowId) override {
        co_await host_.show(windowId);
        co_await host_.focus(windowId);
    }
    std::vector<int> openWindowIds() const override { return host_.childIds(); }
    QCoro::Task<nlohmann::ordered_json> invoke(int windowId, std::string method, std::string arg) override {
        // Not a coroutine: the host's own task is handed back, so its reply or failure reaches the
        // caller unchanged.
        return host_.invoke(windowId, std::move(method), std::move(arg));
    }

private:
    WindowHost& host_;
    StartChatWindow start_;
};

class AccountSender final : public ChatSender {
public:
    explicit AccountSender(platform::state::Ref& ref) : ref_(ref) {}

    void sendMessage(const std::string& address, const std::string& contentType, const std::string& content) override {
        // The controller is looked up for each message and not kept, so building the sender does
        // not need it yet.
        ref_.read(sipControllerProvider)
            ->sendInstantMessage(address, telvox::SendInstantMessageParam{.contentType = contentType, .content = content});
    }

private:
    platform::state::Ref& ref_;
};

// A free function, so the coroutine's frame holds the state string and the instance reference
// itself and does not depend on the lambda that called it.
QCoro::Task<int> startChatInstance(AppInstance& instance, std::string chatStateJson) {
    const WindowController controller = co_await instance.createNewInstance(std::move(chatStateJson), WindowType::chat);
    co_return controller.windowId;
}

}  // namespace

std::shared_ptr<ChatWindows> hostChatWindows(WindowHost& host, StartChatWindow start) {
    return std::make_shared<HostChatWindows>(host, std::move(start));
}

std::shared_ptr<ChatSender> accountChatSender(platform::state::Ref& ref) { return std::make_shared<AccountSender>(ref); }

std::shared_ptr<const ChatEnvironment> mainWindowChatEnvironment(platform::state::Ref& ref, AppInstance& instance) {
    return std::make_shared<const ChatEnvironment>(ChatEnvironment{
        .chats = &instance.boxes().box("chats"),
        .chatMessages = &instance.boxes().box("chat-messages"),
        .windows = hostChatWindows(instance.windowHost(),
                                   [&instance](std::string stateJson) {
                                       return startChatInstance(instance, std::move(stateJson));
                                   }),
        .sender = accountChatSender(ref),
        .notification = centreUnreadChatNotification(ref),
        .chatWindowFrame =
            [&instance] {
                // Asked anew for each window. Only width and height are filled in, as present()
                // centres the window afterwards.
                const WindowSize size = instance.newWindowDimensions(WindowType::chat);
                return WindowFrame{.width = size.width, .height = size.height};
            }});
}

}  // namespace corvala
