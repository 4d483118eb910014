#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/multiwindow/method_channel.h"
#include "platform/multiwindow/wire.h"

class QLocalServer;
class QTemporaryDir;

namespace platform::multiwindow {

class MessageSocket;

// The main window's side of the multi-window facility. Every child window is
// a process of the same executable, started with only its id and kind on its
// command line; it connects back to a local server in a user-only folder,
// presents the one-time ticket it found in its environment and receives its
// request. Window ids are never reused within a run. All calls run on the
// GUI thread.
class WindowHost : public QObject {
    Q_OBJECT
public:
    // How long a started child may take to connect, and how long a closing one
    // may take to end, before its process is killed.
    static constexpr std::chrono::seconds startTimeout{30};
    static constexpr std::chrono::seconds closeTimeout{5};
    // The most a child's message may hold. What a child sends is small (a
    // chat message of at most 1000 characters, a transfer's target, a folder);
    // a frame that announces more is refused before its bytes are read, the
    // link is closed and the refusal reported (platform::reportError).
    static constexpr std::size_t childFrameBytes = 1024 * 1024;

    // Children run this program; the app's own executable unless a test gives another.
    explicit WindowHost(QObject* parent = nullptr);
    explicit WindowHost(QString program, QObject* parent = nullptr);
    ~WindowHost() override;

    // Starts a child window of the given kind and completes with its id once
    // the child has connected and received its request. Throws WindowError
    // when the child cannot be started or ends or stalls before it connects.
    QCoro::Task<int> createWindow(std::string kind, std::string request);

    // Handler of calls that child windows make to window 0.
    void setMethodHandler(MethodHandler handler) { handler_ = std::move(handler); }

    // Calls a method of a child window; throws WindowError when it fails there or cannot be delivered.
    QCoro::Task<nlohmann::ordered_json> invoke(int windowId, std::string method, std::string arg);

    // Window control; each completes when the child has applied it.
    QCoro::Task<> setFrame(int windowId, WindowFrame frame);
    QCoro::Task<> center(int windowId);
    QCoro::Task<> setTitle(int windowId, QString title);
    QCoro::Task<> show(int windowId);
    QCoro::Task<> focus(int windowId);
    // Closes the window; completes when its process has ended. Unknown ids are ignored.
    QCoro::Task<> destroy(int windowId);
    // Closes every child window (exit and logout).
    QCoro::Task<> closeAll();

    // Ids of the connected child windows, in ascending order.
    std::vector<int> childIds() const;

    // The local server's path; empty until the first window is created.
    QString serverName() const;

signals:
    // A child window closed, ended or was refused; its id stays unused.
    void windowClosed(int windowId);

private:
    struct Window;

    void listen();
    void acceptConnections();
    void admit(MessageSocket* messages, const Message& message);
    QCoro::Task<nlohmann::ordered_json> serve(int windowId, Call call);
    QCoro::Task<> control(int windowId, const char* name, std::string arg);
    Window* find(int windowId) const;
    Window& openWindow(int windowId) const;
    void startTimedOut(int windowId);
    void channelClosed(int windowId);
    void processEnded(int windowId);
    void killProcess(int windowId);
    void armKill(Window& window);
    void markClosed(Window& window);

    QString program_;
    MethodHandler handler_;
    std::unique_ptr<QTemporaryDir> directory_;
    QLocalServer* server_ = nullptr;
    int lastWindowId_ = 0;
    std::map<int, std::unique_ptr<Window>> windows_;
};

}  // namespace platform::multiwindow
