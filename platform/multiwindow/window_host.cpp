/*
 * Starts child windows as separate processes and keeps a record of each until its process ends.
 * createWindow stores the record and waits; the child's connection arrives in acceptConnections,
 * and admit matches its Hello to the record, wraps the socket in a MethodChannel and ends the
 * wait. From then on invoke and control send calls through the channel, and serve answers those of
 * the child. A closed channel only marks the window closed and arms the kill timer, while
 * processEnded removes the record. Code that resumes after a wait must therefore look the window
 * up again or hold a shared completion.
 */
#include "platform/multiwindow/window_host.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <variant>

#include "platform/core/completion.h"
#include "platform/core/guarded.h"
#include "platform/multiwindow/method_channel.h"
#include "platform/multiwindow/wire.h"
#include "platform/scheduler.h"

namespace platform::multiwindow {

using nlohmann::ordered_json;
using Done = Completion<std::monostate>;

namespace {

// Until a connection has shown a valid ticket it may send one small Hello,
// within a short time.
constexpr std::size_t helloFrameBytes = 4096;
constexpr std::chrono::seconds helloTimeout{10};

// A fresh folder of our own (mode 0700) under the user's runtime folder, or
// under the temporary folder when the session has none.
std::unique_ptr<QTemporaryDir> makeSocketDirectory() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A variable that names something other than an existing folder counts as unset.
    if (base.isEmpty() || !QFileInfo(base).isDir()) base = QDir::tempPath();
    auto directory = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("corvala-XXXXXX")));
    if (!directory->isValid()) {
        throw WindowError("cannot create a folder for the window server: " + directory->errorString().toStdString());
    }
    return directory;
}

// Eight 32-bit words from the system's random source make 32 bytes, so a ticket is 64 hex digits.
std::string newTicket() {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex().toStdString();
}

// Takes the same time wherever the texts differ.
bool sameTicket(const std::string& expected, const std::string& presented) {
    // Equal lengths keep the index below within both texts.
    if (expected.size() != presented.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // XOR gives zero for equal characters and OR keeps every set bit, so a single mismatch
        // leaves the result non-zero to the end.
        difference |= static_cast<unsigned char>(expected[i] ^ presented[i]);
    }
    return difference == 0;
}

std::string windowName(int windowId) { return "window " + std::to_string(windowId); }

std::exception_ptr windowError(const std::string& text) { return std::make_exception_ptr(WindowError(text)); }

}  // namespace

// What the host knows of one child. The channel is set by admit and cleared when the connection
// closes, so a closed window can still have a record while its process runs on.
struct WindowHost::Window {
    enum class State { starting, open, closed };

    int id = 0;
    State state = State::starting;
    QProcess* process = nullptr;
    std::string ticket;   // emptied once presented or expired
    std::string request;  // emptied once sent
    MethodChannel* channel = nullptr;
    // Both completions are shared so that a waiting coroutine can hold its own copy after the
    // record is erased. Later steps may call fail on `started` when it is already complete, so the
    // first outcome has to stand.
    std::shared_ptr<Done> started = std::make_shared<Done>();
    std::shared_ptr<Done> ended = std::make_shared<Done>();
    TimerHandle startTimer;
    TimerHandle killTimer;
};

WindowHost::WindowHost(QObject* parent) : WindowHost(QCoreApplication::applicationFilePath(), parent) {}

WindowHost::WindowHost(QString program, QObject* parent) : QObject(parent), program_(std::move(program)) {}

WindowHost::~WindowHost() {
    // The exit sequence closes the children gracefully first; what is left ends here.
    for (auto& [id, window] : windows_) {
        window->started->fail(windowError("the main window is closing"));
        window->ended->complete({});
        if (window->channel) window->channel->disconnect(this);
        // Disconnected before the kill: waitForFinished emits finished, and processEnded would
        // then take records out of the map this loop walks.
        window->process->disconnect(this);
        if (window->process->state() != QProcess::NotRunning) {
            window->process->kill();
            window->process->waitForFinished();
        }
    }
    windows_.clear();
    // Deleted by hand so that the server goes before directory_ removes the folder holding its
    // socket; as a mere child object it would outlive the members.
    delete server_;
}

// Starts the server on first use. The members are set only once listening has succeeded, so after
// a failure the next createWindow tries again from the start.
void WindowHost::listen() {
    if (server_) return;
    auto directory = makeSocketDirectory();
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(directory->filePath(QStringLiteral("windows")))) {
        throw WindowError("cannot listen for windows: " + server->errorString().toStdString());
    }
    connect(server.get(), &QLocalServer::newConnection, this, &WindowHost::acceptConnections);
    server_ = server.release();
    directory_ = std::move(directory);
}

QString WindowHost::serverName() const { return server_ ? server_->fullServerName() : QString(); }

QCoro::Task<int> WindowHost::createWindow(std::string kind, std::string request) {
    listen();
    // Measures the encoded message, not the request, because JSON escaping adds bytes: a line
    // break becomes two characters. Checking here refuses it before a process is started.
    if (encodeMessage(Welcome{request}).size() > maxFrameBytes) {
        throw WindowError("the request of a new window is too large");
    }
    // The first child gets id 1; 0 stands for the main window.
    const int id = ++lastWindowId_;
    auto window = std::make_unique<Window>();
    window->id = id;
    window->ticket = newTicket();
    window->request = std::move(request);

    auto* process = new QProcess(this);
    process->setProgram(program_);
    QStringList arguments;
    for (const auto& argument : ChildArguments{id, kind}.toArguments()) arguments << QString::fromStdString(argument);
    process->setArguments(arguments);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(serverVariable), server_->fullServerName());
    environment.insert(QString::fromLatin1(ticketVariable), QString::fromStdString(window->ticket));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Read before the fork, so the child can compare it with its parent.
    const pid_t mainPid = getpid();
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed. The
    // death signal follows the thread that started the child, so that thread must live as long as
    // the windows.
    process->setChildProcessModifier([mainPid] {
        // The child also ends when the main window dies too hard to close its connection.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the main window died before prctl took effect, no signal would come; a changed parent
        // id reveals that.
        if (getppid() != mainPid) _exit(1);
    });
    connect(process, &QProcess::finished, this, [this, id] { processEnded(id); });
    // A failed start is not followed by finished, so it has to end the record here. A crash raises
    // both signals and is left to finished.
    connect(process, &QProcess::errorOccurred, this, [this, id](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) processEnded(id);
    });
    window->process = process;
    window->startTimer = scheduler().singleShot(startTimeout, [this, id] { startTimedOut(id); });
    // Copied before the record moves into the map, as the record may be gone when the wait below
    // ends.
    auto started = window->started;
    windows_.emplace(id, std::move(window));

    // Started only after the record is in the map, because processEnded looks the id up and would
    // ignore a failure reported any earlier.
    process->start();
    co_await *started;
    co_return id;
}

void WindowHost::acceptConnections() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto* messages = new MessageSocket(socket, helloFrameBytes, this);
        // The timer can fire after the socket object has been deleted; the guard is null by then.
        QPointer<MessageSocket> guard(messages);
        auto expiry = std::make_shared<TimerHandle>(scheduler().singleShot(helloTimeout, [guard] {
            if (guard) guard->abort();
        }));
        // The first message stops the timer whatever it holds. admit then either aborts the
        // connection or hands it to a channel.
        messages->setReceiver([this, messages, expiry](Message message) {
            expiry->cancel();
            admit(messages, message);
        });
        // Before admission nothing else disposes of the connection object, so it deletes itself on
        // closing.
        connect(messages, &MessageSocket::closed, messages, &QObject::deleteLater);
    }
}

void WindowHost::admit(MessageSocket* messages, const Message& message) {
    const auto* hello = std::get_if<Hello>(&message);
    Window* window = hello ? find(hello->windowId) : nullptr;
    // An unknown id, a spent ticket and a wrong one are refused alike. The test for empty is
    // needed because sameTicket finds two empty texts equal, so a spent ticket would match an
    // empty one.
    if (!window || window->ticket.empty() || !sameTicket(window->ticket, hello->ticket)) {
        reportError("refused a window connection without a valid ticket");
        messages->abort();
        return;
    }
    const int id = window->id;
    // Spends the ticket, so a second connection cannot claim the same window.
    window->ticket.clear();
    window->startTimer.cancel();
    window->state = Window::State::open;
    // The channel takes the object over below, so it must no longer delete itself.
    disconnect(messages, &MessageSocket::closed, messages, &QObject::deleteLater);
    messages->setFrameLimit(childFrameBytes);
    window->channel = new MethodChannel(
        messages, id, [this, id](Call call) { return serve(id, std::move(call)); }, this);
    connect(window->channel, &MethodChannel::closed, this, [this, id] { channelClosed(id); });
    // Sent before `started` completes, so that the Welcome goes ahead of any call the creator
    // makes on learning the id.
    messages->send(Welcome{std::exchange(window->request, {})});
    window->started->complete({});
}

// Window control only travels from window 0 to its children, so a control call arriving here is
// refused. The caller's id is the one bound in admit, not something the message states.
QCoro::Task<ordered_json> WindowHost::serve(int windowId, Call call) {
    if (call.channel != Channel::app) throw WindowError("window 0 takes no window control");
    MethodCall received{std::move(call.method), std::move(call.arg), windowId};
    co_return co_await runHandler(handler_, std::move(received), 0);
}

QCoro::Task<ordered_json> WindowHost::invoke(int windowId, std::string method, std::string arg) {
    co_return co_await openWindow(windowId).channel->call(Channel::app, std::move(method), std::move(arg));
}

// Waits for the child's reply and drops its value; an error in the reply still reaches the caller.
QCoro::Task<> WindowHost::control(int windowId, const char* name, std::string arg) {
    co_await openWindow(windowId).channel->call(Channel::window, name, std::move(arg));
}

QCoro::Task<> WindowHost::setFrame(int windowId, WindowFrame frame) {
    return control(windowId, controls::setFrame, frame.toJson().dump());
}

QCoro::Task<> WindowHost::center(int windowId) { return control(windowId, controls::center, {}); }

QCoro::Task<> WindowHost::setTitle(int windowId, QString title) {
    return control(windowId, controls::setTitle, title.toStdString());
}

QCoro::Task<> WindowHost::show(int windowId) { return control(windowId, controls::show, {}); }

QCoro::Task<> WindowHost::focus(int windowId) { return control(windowId, controls::focus, {}); }

QCoro::Task<> WindowHost::destroy(int windowId) {
    Window* window = find(windowId);
    if (!window) co_return;
    auto ended = window->ended;
    // Armed before the request goes out, so a child that neither answers nor exits is killed after
    // closeTimeout.
    armKill(*window);
    // A window whose channel has already closed takes neither branch and just waits for its
    // process.
    if (window->channel) {
        try {
            co_await window->channel->call(Channel::window, controls::destroy, std::string());
        } catch (const WindowError&) {
            // Gone before it answered: closed all the same.
        }
    } else if (window->state == Window::State::starting) {
        window->ticket.clear();
        window->started->fail(windowError(windowName(windowId) + " was closed before it connected"));
        window->process->kill();
    }
    // Only `ended` is safe to use here: the window's record goes with its process.
    co_await *ended;
}

QCoro::Task<> WindowHost::closeAll() {
    std::vector<QCoro::Task<>> closing;
    std::vector<int> ids;
    // The ids are copied first because destroy can lead to records being erased. Each task runs up
    // to its first wait as soon as it is made, so the children close side by side and their
    // timeouts overlap.
    for (const auto& [id, window] : windows_) ids.push_back(id);
    for (int id : ids) closing.push_back(destroy(id));
    for (auto& task : closing) co_await task;
}

std::vector<int> WindowHost::childIds() const {
    std::vector<int> ids;
    for (const auto& [id, window] : windows_) {
        if (window->state == Window::State::open) ids.push_back(id);
    }
    return ids;
}

WindowHost::Window* WindowHost::find(int windowId) const {
    const auto it = windows_.find(windowId);
    return it == windows_.end() ? nullptr : it->second.get();
}

// The reference is good only until the caller next waits, since the record can be erased
// meanwhile.
WindowHost::Window& WindowHost::openWindow(int windowId) const {
    Window* window = find(windowId);
    if (!window || !window->channel) throw WindowError(windowName(windowId) + " is not open");
    return *window;
}

void WindowHost::startTimedOut(int windowId) {
    Window* window = find(windowId);
    if (!window || window->state != Window::State::starting) return;
    window->ticket.clear();
    window->started->fail(windowError(windowName(windowId) + " did not connect within " +
                                      std::to_string(startTimeout.count()) + " s"));
    // The record stays until the killed process reports its end to processEnded.
    window->process->kill();
}

void WindowHost::channelClosed(int windowId) {
    Window* window = find(windowId);
    if (!window || !window->channel) return;
    // Deleted later because this runs inside the channel's own signal. The child now has
    // closeTimeout to exit by itself.
    window->channel->deleteLater();
    window->channel = nullptr;
    armKill(*window);
    markClosed(*window);
}

void WindowHost::processEnded(int windowId) {
    // Taking the record out first turns a repeated call into a no-op, and whoever is woken below
    // no longer finds the window.
    auto node = windows_.extract(windowId);
    if (node.empty()) return;
    std::unique_ptr<Window> window = std::move(node.mapped());
    window->started->fail(windowError(windowName(windowId) + " ended before it connected"));
    if (window->channel) {
        window->channel->disconnect(this);
        window->channel->deleteLater();
    }
    window->process->disconnect(this);
    window->process->deleteLater();
    window->ended->complete({});
    markClosed(*window);
}

// Works from the id, as the timer may fire when the record is already gone.
void WindowHost::killProcess(int windowId) {
    if (Window* window = find(windowId)) window->process->kill();
}

void WindowHost::armKill(Window& window) {
    // The first deadline stands: a connection that closes 3 s after destroy leaves 2 s, not
    // another 5.
    if (window.killTimer.isActive()) return;
    const int id = window.id;
    window.killTimer = scheduler().singleShot(closeTimeout, [this, id] { killProcess(id); });
}

// Reached from channelClosed and processEnded. Whichever comes first changes the state, so
// windowClosed is emitted once, and not at all for a window that never connected.
void WindowHost::markClosed(Window& window) {
    const bool wasOpen = window.state == Window::State::open;
    window.state = Window::State::closed;
    if (wasOpen) emit windowClosed(window.id);
}

}  // namespace platform::multiwindow

#include "moc_window_host.cpp"
