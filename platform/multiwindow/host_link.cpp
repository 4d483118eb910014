/*
 * Connects a child window's process to the main window and then carries calls both ways over one
 * socket. connectToHost() has to succeed first: it sends a Hello, and the Welcome that answers it
 * makes a MethodChannel take over the socket. After that invoke() sends calls to window 0, while
 * incoming calls pass through handle() to the window control or to the installed method handler.
 */
#include "platform/multiwindow/host_link.h"

#include <QCoro/QCoroLocalSocket>
#include <QLocalSocket>
#include <QPointer>
#include <QString>

#include "platform/core/completion.h"
#include "platform/multiwindow/method_channel.h"
#include "platform/multiwindow/window_control.h"
#include "platform/multiwindow/wire.h"

namespace platform::multiwindow {

using nlohmann::ordered_json;

namespace {

// Reading also removes the value, so a second connectToHost() finds nothing and throws, even when
// the first attempt failed.
QByteArray takeVariable(const char* name) {
    QByteArray value = qgetenv(name);
    qunsetenv(name);
    return value;
}

}  // namespace

// The window is held by reference and has to outlive this link.
HostLink::HostLink(ChildArguments arguments, WindowControl& window, QObject* parent)
    : QObject(parent), arguments_(std::move(arguments)), window_(window) {}

QCoro::Task<std::string> HostLink::connectToHost() {
    const QByteArray server = takeVariable(serverVariable);
    const QByteArray ticket = takeVariable(ticketVariable);
    if (server.isEmpty() || ticket.isEmpty()) throw WindowError("child window started without its server and ticket");
    if (channel_) throw WindowError("child window is already connected");

    // A guarded pointer, because the socket is a child of this link and is deleted with it if the
    // link goes while the connection is being made.
    QPointer<QLocalSocket> socket = new QLocalSocket(this);
    if (!co_await qCoro(socket.data()).connectToServer(QString::fromLocal8Bit(server))) {
        const std::string reason = socket ? socket->errorString().toStdString() : "link destroyed";
        if (socket) socket->deleteLater();
        throw WindowError("cannot reach the main window: " + reason);
    }

    auto* messages = new MessageSocket(socket, maxFrameBytes, this);
    // Shared by the receiver, the closed handler and this coroutine, so it lives as long as one of
    // them needs it.
    auto welcome = std::make_shared<Completion<std::string>>();
    // The channel takes over inside the receiver, before the next frame is
    // read: window 0 may send window control right behind the welcome.
    messages->setReceiver([this, messages, welcome](Message message) {
        // Only a Welcome may come first. Aborting emits closed(), and the handler below then fails
        // the wait.
        auto* accepted = std::get_if<Welcome>(&message);
        if (!accepted) {
            messages->abort();
            return;
        }
        // The channel's constructor installs its own receiver, so this one handles a single
        // message.
        channel_ = new MethodChannel(messages, 0, [this](Call call) { return handle(std::move(call)); }, this);
        connect(channel_, &MethodChannel::closed, this, &HostLink::disconnected);
        welcome->complete(std::move(accepted->request));
    });
    connect(messages, &MessageSocket::closed, this, [welcome] {
        welcome->fail(std::make_exception_ptr(WindowError("the main window refused this window")));
    });
    // Sent last, when the receiver and the closed handler are both in place to catch the answer or
    // a refusal.
    messages->send(Hello{arguments_.windowId, ticket.toStdString()});
    co_return co_await *welcome;
}

QCoro::Task<ordered_json> HostLink::invoke(std::string method, std::string arg) {
    if (!channel_) throw WindowError("child window is not connected to the main window");
    co_return co_await channel_->call(Channel::app, std::move(method), std::move(arg));
}

QCoro::Task<ordered_json> HostLink::handle(Call call) {
    // A control that succeeds is answered with null.
    if (call.channel == Channel::window) {
        applyControl(call);
        co_return ordered_json();
    }
    // The caller is given as 0, since the main window is the only peer of this link.
    MethodCall received{std::move(call.method), std::move(call.arg), 0};
    co_return co_await runHandler(handler_, std::move(received), windowId());
}

void HostLink::applyControl(const Call& call) {
    const std::string& name = call.method;
    if (name == controls::setFrame) {
        // Text that is not JSON does not throw here; it reaches WindowFrame::fromJson() as a
        // discarded value.
        const auto json = ordered_json::parse(call.arg, nullptr, false);
        window_.setFrame(WindowFrame::fromJson(json));
    } else if (name == controls::center) {
        window_.center();
    } else if (name == controls::setTitle) {
        window_.setTitle(QString::fromStdString(call.arg));
    } else if (name == controls::show) {
        window_.show();
    } else if (name == controls::focus) {
        window_.focus();
    } else if (name == controls::destroy) {
        window_.close();
        // Queued, so that the reply goes out before the link closes.
        QMetaObject::invokeMethod(
            this, [this] { channel_->close(); }, Qt::QueuedConnection);
    } else {
        // MethodChannel::serve() catches this and sends it back as an error reply, so the link
        // stays up.
        throw WindowError("unknown window control \"" + name + "\"");
    }
}

}  // namespace platform::multiwindow

#include "moc_host_link.cpp"
