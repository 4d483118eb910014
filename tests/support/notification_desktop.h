#pragma once

// A desktop of its own for notification tests: an X server (Xvfb), a private
// session bus that starts no service on demand, and dunst serving
// org.freedesktop.Notifications on it. dunstctl drives dunst's actions the way
// a user's click would. What dunst shows is written down as it shows it.

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include "tests/support/event_loop.h"
#include "tests/support/peer_lifetime.h"
#include "tests/support/x_server.h"

namespace test_support {

class NotificationDesktop {
public:
    // withServer false leaves the bus without a notification server.
    explicit NotificationDesktop(bool withServer = true) {
        startBus();
        if (withServer) startDunst();
    }
    ~NotificationDesktop() {
        QDBusConnection::disconnectFromBus(connectionName_);
        for (auto* process : {&dunst_, &bus_}) {
            process->terminate();
            if (!process->waitForFinished(10000)) process->kill();
        }
    }

    bool ready() const { return !busAddress_.isEmpty() && !x_.display().isEmpty(); }
    QString display() const { return x_.display(); }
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
    // The lines of the last context menu, one per action ("#Answer (Incoming call) [2,answer]").
    QStringList lastMenu() const { return lines("menu"); }
    // Every notification dunst has shown, in order: "application|summary|body|URGENCY".
    QStringList shown() const { return lines("shown"); }

private:
    QProcessEnvironment environment() const {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", x_.display());
        environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
        return environment;
    }

    static void writeFile(const QString& path, const QString& text) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }

    QStringList lines(const QString& name) const {
        QFile file(dir_.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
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

    // No servicedir: nothing is started on demand, so "no server" means none.
    void startBus() {
        const auto socket = dir_.filePath("bus");
        writeFile(dir_.filePath("bus.conf"),
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:path=" + socket + "</listen>"
                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        endWithThisProcess(bus_);
        bus_.start("dbus-daemon", {"--nofork", "--print-address=1", "--config-file=" + dir_.filePath("bus.conf")});
        busAddress_ = firstLine(bus_);
        if (busAddress_.isEmpty()) return;
        QDBusConnection::connectToBus(busAddress_, connectionName_);
    }

    void writeScript(const QString& name, const QString& body) {
        const auto script = dir_.filePath(name);
        writeFile(script, "#!/bin/sh\n" + body);
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    }

    // The menu script keeps the menu and answers dunstctl context with the
    // line of the action the test named; the rule's script (dunst runs it
    // for every notification it shows) keeps what is shown.
    void startDunst() {
        writeScript("menu.sh", "menu=\"$(cat)\"\nprintf '%s\\n' \"$menu\" > '" + dir_.filePath("menu") +
                                   "'\nprintf '%s\\n' \"$menu\" | grep -F -m1 \"$(cat '" + dir_.filePath("pick") +
                                   "')\"\n");
        writeScript("shown.sh", "printf '%s|%s|%s|%s\\n' \"$1\" \"$2\" \"$3\" \"$5\" >> '" + dir_.filePath("shown") + "'\n");
        writeFile(dir_.filePath("dunstrc"), "[global]\n    markup = full\n    dmenu = " + dir_.filePath("menu.sh") +
                                                "\n    show_indicators = no\n[shown]\n    summary = \"*\"\n"
                                                "    script = " + dir_.filePath("shown.sh") + "\n");
        dunst_.setProcessEnvironment(environment());
        dunst_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        endWithThisProcess(dunst_);
        dunst_.start("dunst", {"-config", dir_.filePath("dunstrc")});
        auto bus = connection();
        waitUntil([&] {
            return bus.interface()->isServiceRegistered("org.freedesktop.Notifications").value() ||
                dunst_.state() == QProcess::NotRunning;
        });
    }

    QTemporaryDir dir_;
    XServer x_;
    QProcess bus_;
    QProcess dunst_;
    QString busAddress_;
    QString connectionName_ = QUuid::createUuid().toString();
};

}  // namespace test_support
