/*
 * Runs a pulseaudio daemon with a null sink for the whole test program, so that players have an
 * output without sound hardware. SetUp gives it a home of its own, waits until it reports ready
 * and its socket exists, and only then points PULSE_SERVER at it.
 */
#include "sound_server.h"

#include <QFileInfo>
#include <cstdlib>

#include "tests/support/event_loop.h"
#include "tests/support/peer_lifetime.h"

namespace corvala {
namespace {

// GoogleTest owns and deletes the environment. Registering it from a static initializer puts it in
// place before the tests run.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new SoundServer);

}  // namespace

void SoundServer::SetUp() {
    ASSERT_TRUE(home_.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    daemon_.setProcessEnvironment(environment);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    test_support::endWithThisProcess(daemon_);
    // With -n the default start-up script is skipped, so only the two modules named here are
    // loaded.
    daemon_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"), QStringLiteral("--log-target=stderr"), QStringLiteral("-v"),
                   QStringLiteral("--load=module-null-sink sink_name=null"),
                   QStringLiteral("--load=module-native-protocol-unix")});
    ASSERT_TRUE(daemon_.waitForStarted()) << "pulseaudio (scripts/setup installs it)";
    // Its log lines wake the wait; the last of the start-up says it is ready.
    QByteArray log;
    // The output is gathered because the awaited line may arrive in pieces.
    ASSERT_TRUE(test_support::waitUntil([&] {
        log += daemon_.readAll();
        return log.contains("Daemon startup complete");
    })) << log.toStdString();
    const QString socket = home_.path() + QStringLiteral("/pulse/native");
    ASSERT_TRUE(QFileInfo::exists(socket)) << log.toStdString();
    // Its further lines are read and dropped, so that its pipe never fills.
    QObject::connect(&daemon_, &QProcess::readyRead, &daemon_, [this] { daemon_.readAll(); });
    setenv("PULSE_SERVER", ("unix:" + socket).toUtf8().constData(), 1);
}

void SoundServer::TearDown() {
    daemon_.terminate();
    // Five seconds to end by itself, then it is killed.
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished();
}

}  // namespace corvala
