#include "platform/multiwindow/method_channel.h"

#include <QPointer>

#include "platform/guarded.h"
#include "platform/multiwindow/message_socket.h"
#include "platform/multiwindow/window_error.h"

namespace platform::multiwindow {

using nlohmann::ordered_json;

MethodChannel::MethodChannel(MessageSocket* socket, int peerWindowId, CallHandler handler, QObject* parent)
    : QObject(parent), socket_(socket), peerWindowId_(peerWindowId), handler_(std::move(handler)) {
    socket_->setParent(this);
    socket_->setReceiver([this](Message message) { receive(std::move(message)); });
    connect(socket_, &MessageSocket::closed, this, [this] {
        failPending();
        emit closed();
    });
}

MethodChannel::~MethodChannel() { failPending(); }

bool MethodChannel::isOpen() const { return socket_->isOpen(); }

void MethodChannel::close() { socket_->close(); }

QCoro::Task<ordered_json> MethodChannel::call(Channel channel, std::string method, std::string arg) {
    const std::uint64_t id = nextCallId_++;
    auto reply = std::make_shared<Completion<ordered_json>>();
    socket_->send(Call{id, channel, method, std::move(arg)});
    pending_.emplace(id, Pending{std::move(method), reply});
    // Only the completion is touched after this point: the channel may be gone by then.
    co_return co_await *reply;
}

void MethodChannel::receive(Message message) {
    if (auto* call = std::get_if<Call>(&message)) {
        serve(std::move(*call));
        return;
    }
    if (auto* reply = std::get_if<Reply>(&message)) {
        const auto it = pending_.find(reply->id);
        if (it != pending_.end()) {
            auto completion = it->second.reply;
            pending_.erase(it);
            if (reply->error) {
                completion->fail(std::make_exception_ptr(WindowError(*reply->error)));
            } else {
                completion->complete(std::move(reply->result));
            }
            return;
        }
    }
    reportError("window " + std::to_string(peerWindowId_) + " sent an unexpected " +
                std::visit([](const auto& record) { return record.toString(); }, message));
    socket_->abort();
}

QCoro::Task<> MethodChannel::serve(Call call) {
    QPointer<MethodChannel> self(this);
    CallHandler handler = handler_;
    Reply reply{call.id, nullptr, std::nullopt};
    try {
        reply.result = co_await handler(std::move(call));
    } catch (...) {
        reply.error = describeException(std::current_exception());
    }
    if (!self || !self->isOpen()) co_return;
    try {
        self->socket_->send(reply);
    } catch (const WindowError& error) {
        self->socket_->send(Reply{reply.id, nullptr, std::string(error.what())});
    }
}

void MethodChannel::failPending() {
    for (auto& [id, pending] : std::exchange(pending_, {})) {
        pending.reply->fail(std::make_exception_ptr(WindowError(
            "window " + std::to_string(peerWindowId_) + " closed before answering \"" + pending.method + "\"")));
    }
}

}  // namespace platform::multiwindow
