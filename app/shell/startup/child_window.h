#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/window_protocol/main_window_link.h"
#include "app/session/instance/app_instance.h"
#include "app/shell/startup/window_root.h"
#include "platform/multiwindow/host_link.h"
#include "platform/multiwindow/window_control.h"
#include "platform/multiwindow/wire.h"
#include "platform/state/scope.h"

namespace corvala {

// A chat or file-transfer window: a process that the main window started
// with only its id and kind on the command line. It connects to window 0,
// receives its request, becomes an instance of its own with its own log, and
// shows its page. It ends when its link to window 0 goes, and when its
// start fails.
class ChildWindow : public QObject {
    Q_OBJECT
public:
    // `pageShown`, when given, is called once the page shows.
    ChildWindow(WindowType windowType, platform::multiwindow::ChildArguments arguments,
                std::vector<std::string> commandLine, std::function<void(WindowType)> pageShown = {});
    ~ChildWindow() override;

    // Runs the start from the event loop; a failed start is logged and ends
    // the event loop with exit code 1.
    void start();

private:
    QCoro::Task<> run();
    QCoro::Task<QWidget*> makePage(const std::string& chatId);
    void fail(const std::string& reason);

    WindowType windowType_;
    std::vector<std::string> commandLine_;
    std::function<void(WindowType)> pageShown_;
    QWidget window_;
    platform::multiwindow::WidgetWindowControl control_;
    platform::multiwindow::HostLink link_;
    std::shared_ptr<HostMainWindowLink> mainWindow_ = std::make_shared<HostMainWindowLink>(link_);
    std::unique_ptr<AppInstance> instance_;
    std::optional<ErrorHooks> errorHooks_;
    std::optional<platform::state::Scope> scope_;
    // Goes before the scope it shows.
    std::optional<CorvalaMaterialTheme> root_;
    QCoro::Task<> starting_;
};

}  // namespace corvala
