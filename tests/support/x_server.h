#pragma once

// An X server of its own (Xvfb) on a free display, ended with its owner.

#include <QProcess>
#include <QString>
#include <QStringList>

#include "tests/support/event_loop.h"
#include "tests/support/peer_lifetime.h"

namespace test_support {

class XServer {
public:
    explicit XServer(const QString& screen = QStringLiteral("800x600x24")) {
        endWithThisProcess(server_);
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen});
        QByteArray output;
        waitUntil([&] {
            output += server_.readAllStandardOutput();
            return output.contains('\n') || server_.state() == QProcess::NotRunning;
        });
        if (output.contains('\n')) display_ = ":" + QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed();
    }
    ~XServer() {
        server_.terminate();
        if (!server_.waitForFinished(10000)) server_.kill();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Empty when the server did not start.
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

}  // namespace test_support
