/*
 * Starts a child window on the request its host sends. start queues run, which connects to the
 * host, parses the request, takes the instance from it, has makePage build the page, and only then
 * makes the error hooks, the scope and the root view, in that order. A std::exception on the way
 * ends in fail, which reports the reason and ends the program with code 1.
 */
#include "app/startup/child_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>

#include "app/instance/new_engine_request.h"
#include "app/l10n/corvala_localizations.h"
#include "app/logging/app_log.h"
#include "app/models/contact_records.h"
#include "app/models/record_forms.h"
#include "app/startup/window_root.h"

namespace corvala {

ChatPage::ChatPage(std::string chatId, Contact contact, QWidget* parent)
    : QWidget(parent), chatId_(std::move(chatId)), contact_(std::move(contact)) {
    auto* title = new QLabel(
        l10n::CorvalaLocalizations::current().chatWithName(QString::fromStdString(contact_.displayName)), this);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
}

ChildWindow::ChildWindow(WindowType windowType, platform::multiwindow::ChildArguments arguments,
                         std::vector<std::string> commandLine)
    : windowType_(windowType),
      commandLine_(std::move(commandLine)),
      control_(window_),
      link_(std::move(arguments), control_) {
    // Losing the host ends this program with code 0, unlike a failed start.
    connect(&link_, &platform::multiwindow::HostLink::disconnected, qApp, &QCoreApplication::quit);
}

ChildWindow::~ChildWindow() = default;

void ChildWindow::start() {
    // Queued because exit does nothing before the event loop runs: if run failed at once, the exit
    // in fail would be lost.
    QMetaObject::invokeMethod(this, [this] { starting_ = run(); }, Qt::QueuedConnection);
}

QCoro::Task<> ChildWindow::run() {
    try {
        const std::string requestText = co_await link_.connectToHost();
        NewEngineRequest request = NewEngineRequest::fromJson(nlohmann::ordered_json::parse(requestText));
        if (request.windowType != windowType_) throw std::invalid_argument("wrong window type");
        instance_ = std::move(request.parent);
        AppInstance::initChild(*instance_, WindowConfig{windowType_, WindowController{link_.windowId()}});

        // Null for kinds other than chat; the root view then lays out no page.
        QWidget* page = co_await makePage(request.arg);
        errorHooks_.emplace();
        logWindowStart(windowType_, commandLine_);
        scope_.emplace(windowOverrides(*instance_, window_));
        root_.emplace(*scope_, page, window_);
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

QCoro::Task<QWidget*> ChildWindow::makePage(const nlohmann::ordered_json& arg) {
    if (windowType_ != WindowType::chat) co_return nullptr;  // the file-transfer page comes with messaging
    std::string chatId = JsonFields(arg, "ChatState").text("id");
    std::string method = "findContactById";
    // chatId is passed without a move because the page still needs it after the answer.
    auto asking = link_.invoke(std::move(method), chatId);
    const nlohmann::ordered_json answer = co_await std::move(asking);
    co_return new ChatPage(std::move(chatId), Contact::fromJson(answer), &window_);
}

void ChildWindow::fail(const std::string& reason) {
    const std::string line = "window start failed: " + reason;
    // A start can fail before the logger exists. A request for another kind, for example, gives
    // "window start failed: wrong window type".
    if (logging::hasAppLog()) {
        logging::appLog().error(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    QCoreApplication::exit(1);
}

}  // namespace corvala
