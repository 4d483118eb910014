#pragma once

// A desktop of its own for notification tests: an X server (Xvfb), a private
// session bus that starts no service on demand, and dunst serving
// org.freedesktop.Notifications on it. dunstctl drives dunst's actions the way
// a user's click would.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include "support/event_loop.h"

namespace testsupport {

class NotificationDesktop {
public:
    // withServer false leaves the bus without a notification server.
    explicit NotificationDesktop(bool withServer = true) {
        startXvfb();
        startBus();
        if (withServer) startDunst();
    }
    ~NotificationDesktop() {
        QDBusConnection::disconnectFromBus(connectionName_);
        for (auto* process : {&dunst_, &bus_, &x_}) {
            process->terminate();
            if (!process->waitForFinished(10000)) process->kill();
        }
    }

    bool ready() const { return !busAddress_.isEmpty() && !display_.isEmpty(); }
    QString busAddress() const { return busAddress_; }
    QDBusConnection connection() const { return QDBusConnection(connectionName_); }

    // Runs dunstctl and returns what it printed.
    QString dunstctl(const QStringList& arguments) const {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start("dunstctl", arguments);
        tool.waitForFinished(10000);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }
    int displayedCount() const { return dunstctl({"count", "displayed"}).toInt(); }
    // Picks the action whose key is actionKey from the context menu of the
    // notifications on screen, as a user would.
    void pickFromMenu(const QString& actionKey) const {
        writeFile(dir_.filePath("pick"), "," + actionKey + "]");
        dunstctl({"context"});
    }

private:
    QProcessEnvironment environment() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display_);
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        return environment;
    }

    static void writeFile(const QString& path, const QString& text) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }

    // Reads the process's first output line.
    static QString firstLine(QProcess& process) {
        QByteArray output;
        waitUntil([&] {
            output += process.readAllStandardOutput();
            return output.contains('\n') || process.state() == QProcess::NotRunning;
        });
        return output.contains('\n') ? QString::fromUtf8(output.left(output.indexOf('\n'))).trimmed() : QString();
    }

    void startXvfb() {
        x_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        const auto number = firstLine(x_);
        if (!number.isEmpty()) display_ = ":" + number;
    }

    // No servicedir: nothing is started on demand, so "no server" means none.
    void startBus() {
        const auto socket = dir_.filePath("bus");
        writeFile(dir_.filePath("bus.conf"),
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:path=" + socket + "</listen>"
                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        bus_.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + dir_.filePath("bus.conf")});
        busAddress_ = firstLine(bus_);
        if (busAddress_.isEmpty()) return;
        QDBusConnection::connectToBus(busAddress_, connectionName_);
    }

    // The menu script answers dunstctl context with the line of the action
    // the test named.
    void startDunst() {
        const auto script = dir_.filePath("menu.sh");
        writeFile(script, "#!/bin/sh\ngrep -F -m1 \"$(cat '" + dir_.filePath("pick") + "')\"\n");
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        writeFile(dir_.filePath("dunstrc"),
                  "[global]\n    markup = full\n    dmenu = " + script + "\n    show_indicators = no\n");
        dunst_.setProcessEnvironment(environment());
        dunst_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        dunst_.start("dunst", {"-config", dir_.filePath("dunstrc")});
        auto bus = connection();
        waitPolling([&] {
            return bus.interface()->isServiceRegistered("org.freedesktop.Notifications").value() ||
                dunst_.state() == QProcess::NotRunning;
        });
    }

    QTemporaryDir dir_;
    QProcess x_;
    QProcess bus_;
    QProcess dunst_;
    QString display_;
    QString busAddress_;
    QString connectionName_ = QUuid::createUuid().toString();
};

}  // namespace testsupport
