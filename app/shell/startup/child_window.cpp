/*
 * Starts a secondary window whose content comes from a host over a link. start queues run, which
 * works in a fixed order: request, app instance, overrides, scope, design, page, root view. A
 * standard exception on the way ends in fail, which reports the reason and stops the application
 * with code 1.
 */
#include "app/shell/startup/child_window.h"

#include <QCoreApplication>

#include <cstdio>

#include "app/core/logging/app_log.h"
#include "app/core/models/contact_records.h"
#include "app/core/window_protocol/window_methods.h"
#include "app/features/chats/screens/chat_page.h"
#include "app/features/chats/state/chat_conversation.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "app/features/file_transfer/screens/file_transfer_page.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/new_engine_request.h"
#include "app/shell/startup/window_root.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"

namespace corvala {

ChildWindow::ChildWindow(WindowType windowType, platform::multiwindow::ChildArguments arguments,
                         std::vector<std::string> commandLine, std::function<void(WindowType)> pageShown)
    : windowType_(windowType),
      commandLine_(std::move(commandLine)),
      pageShown_(std::move(pageShown)),
      control_(window_),
      link_(std::move(arguments), control_) {
    // The window lives only as long as its host: a lost link ends the event loop normally.
    connect(&link_, &platform::multiwindow::HostLink::disconnected, qApp, &QCoreApplication::quit);
}

ChildWindow::~ChildWindow() = default;

void ChildWindow::start() {
    // Queued, so run begins once the event loop turns; QCoreApplication::exit, which fail calls,
    // has no effect before that.
    QMetaObject::invokeMethod(this, [this] { starting_ = run(); }, Qt::QueuedConnection);
}

QCoro::Task<> ChildWindow::run() {
    try {
        const std::string requestText = co_await link_.connectToHost();
        NewEngineRequest request = NewEngineRequest::fromText(requestText);
        // The request has to name the type this window was created for, as argJson is read
        // according to windowType_.
        if (request.windowType != windowType_) throw std::invalid_argument("wrong window type");
        instance_ = std::move(request.parent);
        AppInstance::initChild(*instance_, WindowConfig{windowType_, WindowController{link_.windowId()}});

        auto overrides = windowOverrides(*instance_, window_);
        overrides.push_back(mainWindowLinkProvider.overrideWithValue(std::shared_ptr<MainWindowLink>(mainWindow_)));
        std::string chatId;
        std::optional<FileTarget> transfer;
        if (windowType_ == WindowType::fileTransfer) {
            transfer = FileTarget::fromJson(nlohmann::ordered_json::parse(request.argJson));
        }
        if (windowType_ == WindowType::chat) {
            ChatState chat = ChatState::fromJsonText(request.argJson);
            chatId = chat.id;
            // The chat is captured by value because the notifier may be made after this block's
            // own copy is gone.
            overrides.push_back(chatStateProvider(chatId).overrideWith([chat](platform::state::Ref& ref) {
                return std::make_shared<ChatStateNotifier>(ref, chat);
            }));
        }
        scope_.emplace(std::move(overrides));
        // The page takes its icons and colours before the root view would set the design.
        icons::IconStorage::setDesign();
        styles::DesignStorage::setDesign();
        // Only a file transfer has a target; the other types go through makePage, which gives a
        // null page for all but chat.
        QWidget* page = transfer ? co_await makeFileTransferPage(*transfer, scope_->read(textsProvider), *mainWindow_,
                                                                 &window_)
                                 : co_await makePage(chatId);
        errorHooks_.emplace();
        logWindowStart(windowType_, commandLine_);
        root_.emplace(*scope_, page, window_);
        if (pageShown_) pageShown_(windowType_);
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

QCoro::Task<QWidget*> ChildWindow::makePage(const std::string& chatId) {
    if (windowType_ != WindowType::chat) co_return nullptr;
    auto asked = window_methods::call(*mainWindow_, window_methods::findContactById, chatId);
    // The contact is stored before the page is built, so it is in the scope when ChatPage is
    // constructed. A lookup that throws reaches the catch in run.
    scope_->set(chatContactProvider, co_await std::move(asked));
    co_return new ChatPage(chatId, *scope_, &window_);
}

void ChildWindow::fail(const std::string& reason) {
    const std::string line = "window start failed: " + reason;
    // A start can fail before the app log exists; stderr takes the reason then.
    if (logging::hasAppLog()) {
        logging::appLog().error(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    QCoreApplication::exit(1);
}

}  // namespace corvala

#include "moc_child_window.cpp"
