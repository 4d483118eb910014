#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/multiwindow/method_channel.h"
#include "platform/multiwindow/wire.h"

namespace platform::multiwindow {

class MethodChannel;
class WindowControl;

// A child window's link to the main window (window 0): it presents the
// window's one-time ticket, receives the window's request, calls window 0's
// methods, serves window 0's calls and applies window control to the window.
class HostLink : public QObject {
    Q_OBJECT
public:
    HostLink(ChildArguments arguments, WindowControl& window, QObject* parent = nullptr);

    int windowId() const { return arguments_.windowId; }

    // Connects to the main window named in the environment, presents the
    // ticket and yields this window's request. Both variables leave the
    // environment first, so processes this window starts never see them.
    // Throws WindowError when the main window cannot be reached or refuses.
    QCoro::Task<std::string> connectToHost();

    void setMethodHandler(MethodHandler handler) { handler_ = std::move(handler); }

    // Calls a method of window 0; throws WindowError when it fails there or cannot be delivered.
    QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg);

signals:
    // The link to window 0 is gone (dropped, or closed by "destroy"): the window must end.
    void disconnected();

private:
    QCoro::Task<nlohmann::ordered_json> handle(Call call);
    void applyControl(const Call& call);

    ChildArguments arguments_;
    WindowControl& window_;
    MethodHandler handler_;
    MethodChannel* channel_ = nullptr;
};

}  // namespace platform::multiwindow
