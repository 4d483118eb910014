#pragma once

// The tests' file relay (tests/peers/file_relay) on 127.0.0.1 for one
// journey, stopped with the object; a colleague's side of a transfer
// connects to it as the program's does.

#include <QByteArray>
#include <QTcpSocket>
#include <filesystem>
#include <string>

#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"

namespace test_support {

class FileRelayPeer {
public:
    FileRelayPeer() : process_(FILE_RELAY, {}, (folder_.path() / "relay.out").string()) {}

    // "host:port" once it listens; empty when it did not come up in time.
    std::string address() {
        if (!waitUntil([&] { return process_.output().find("ready\n") != std::string::npos; })) return {};
        const std::string out = process_.output();
        const std::string listening = "listening ";
        return out.substr(listening.size(), out.find('\n') - listening.size());
    }

    // Presents the transfer's token on `socket`, as the sending side does
    // before it offers the file; false when the relay cannot be reached.
    bool presentToken(QTcpSocket& socket, const std::string& token) {
        const std::string at = address();
        if (at.empty()) return false;
        socket.connectToHost("127.0.0.1", static_cast<quint16>(std::stoi(at.substr(at.find(':') + 1))));
        if (!waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; })) return false;
        socket.write(QByteArray::fromStdString(token));
        return waitUntil([&] { return socket.bytesToWrite() == 0; });
    }

private:
    // In the network the demo's peers use (entered once per process).
    bool networkIsPrivate_ = enterLoopbackNetwork();
    store::TempFolder folder_;
    ChildProcess process_;
};

}  // namespace test_support
