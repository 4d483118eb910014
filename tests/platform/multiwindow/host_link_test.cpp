#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/multiwindow/host_link.h"
#include "platform/multiwindow/window_control.h"
#include "platform/multiwindow/wire.h"
#include "tests/support/event_loop.h"

using namespace platform::multiwindow;
using nlohmann::ordered_json;
using test_support::awaitTask;
using test_support::waitUntil;

namespace {

class RecordingWindow : public WindowControl {
public:
    void setFrame(const WindowFrame& frame) override { applied.push_back(frame.toString()); }
    void center() override { applied.emplace_back("center"); }
    void setTitle(const QString& title) override { applied.push_back("title " + title.toStdString()); }
    void show() override { applied.emplace_back("show"); }
    void focus() override { applied.emplace_back("focus"); }
    void close() override { applied.emplace_back("close"); }
    std::vector<std::string> applied;
};

// Window 0 as the wire sees it: a plain local server that speaks frames.
class FakeMainWindow {
public:
    FakeMainWindow() {
        server.listen(folder.filePath(QStringLiteral("windows")));
        qputenv(serverVariable, server.fullServerName().toLocal8Bit());
        qputenv(ticketVariable, "ticket-7f3a");
    }

    Message receive() {
        std::optional<std::string> frame;
        const bool arrived = waitUntil([&] {
            if (!peer && server.hasPendingConnections()) peer = server.nextPendingConnection();
            if (peer) decoder.append(peer->readAll().toStdString());
            frame = decoder.next();
            return frame.has_value();
        });
        if (!arrived) throw std::runtime_error("window 0 received nothing");
        return decodeMessage(*frame);
    }

    void send(const Message& message) {
        const std::string frame = encodeFrame(encodeMessage(message));
        peer->write(frame.data(), static_cast<qint64>(frame.size()));
    }

    QTemporaryDir folder;
    QLocalServer server;
    QLocalSocket* peer = nullptr;
    FrameDecoder decoder;
};

class HostLinkTest : public ::testing::Test {
protected:
    // Connects the link and answers its Hello with a welcome.
    void connectLink() {
        auto connecting = link.connectToHost();
        ASSERT_EQ(main.receive(), Message(Hello{5, "ticket-7f3a"}));
        main.send(Welcome{R"({"chatId":"42"})"});
        EXPECT_EQ(awaitTask(std::move(connecting)), R"({"chatId":"42"})");
    }

    FakeMainWindow main;
    RecordingWindow window;
    HostLink link{ChildArguments{5, "chat"}, window};
};

}  // namespace

TEST_F(HostLinkTest, PresentsItsTicketOnceAndKeepsItOutOfWhatItStarts) {
    connectLink();
    EXPECT_TRUE(qgetenv(serverVariable).isEmpty());
    EXPECT_TRUE(qgetenv(ticketVariable).isEmpty());

    HostLink second{ChildArguments{6, "chat"}, window};
    EXPECT_THROW(awaitTask(second.connectToHost()), WindowError);
}

TEST_F(HostLinkTest, RefusedLinkFailsToConnect) {
    auto connecting = link.connectToHost();
    main.receive();
    main.peer->abort();
    EXPECT_THROW(awaitTask(std::move(connecting)), WindowError);
}

TEST_F(HostLinkTest, WindowControlFromWindowZeroIsAppliedAndDestroyEndsTheLink) {
    connectLink();
    QSignalSpy disconnected(&link, &HostLink::disconnected);
    const std::vector<Call> controls{
        {1, Channel::window, "setFrame", R"({"x":0,"y":0,"width":400,"height":600})"},
        {2, Channel::window, "center", ""},
        {3, Channel::window, "setTitle", "Chat with Ann Lee"},
        {4, Channel::window, "show", ""},
        {5, Channel::window, "focus", ""},
        {6, Channel::window, "maximize", ""},
        {7, Channel::window, "setFrame", "[]"},
        {8, Channel::window, "destroy", ""},
    };
    for (const auto& call : controls) main.send(call);
    for (const auto& call : controls) {
        const auto reply = std::get<Reply>(main.receive());
        EXPECT_EQ(reply.id, call.id);
        EXPECT_EQ(reply.error.has_value(), call.id == 6 || call.id == 7) << call.toString();
    }
    const std::vector<std::string> expected{
        "WindowFrame(x: 0, y: 0, width: 400, height: 600)", "center", "title Chat with Ann Lee", "show", "focus",
        "close"};
    EXPECT_EQ(window.applied, expected);
    EXPECT_TRUE(waitUntil([&] { return disconnected.count() == 1; }));
}

TEST_F(HostLinkTest, CallsFromWindowZeroReachTheHandlerOnceThereIsOne) {
    connectLink();
    main.send(Call{1, Channel::app, "chatMessageRequest", "{}"});
    EXPECT_EQ(main.receive(), Message(Reply{1, nullptr, "window 5 has no method handler"}));

    link.setMethodHandler([](MethodCall call) -> QCoro::Task<ordered_json> {
        co_return ordered_json{{"method", call.method}, {"arg", call.arg}, {"from", call.fromWindowId}};
    });
    main.send(Call{2, Channel::app, "chatMessageRequest", "{}"});
    EXPECT_EQ(main.receive(),
              Message(Reply{2, ordered_json{{"method", "chatMessageRequest"}, {"arg", "{}"}, {"from", 0}}, std::nullopt}));
}

TEST_F(HostLinkTest, LinkEndsWhenWindowZeroGoesAndItsWaitingCallFails) {
    connectLink();
    QSignalSpy disconnected(&link, &HostLink::disconnected);
    auto asking = link.invoke("findContactById", "42");
    EXPECT_EQ(main.receive(), Message(Call{1, Channel::app, "findContactById", "42"}));
    main.peer->abort();
    try {
        awaitTask(std::move(asking));
        ADD_FAILURE() << "a call outlived its connection";
    } catch (const WindowError& error) {
        EXPECT_STREQ(error.what(), "window 0 closed before answering \"findContactById\"");
    }
    EXPECT_EQ(disconnected.count(), 1);
}
