/*
 * Gives the test program its own PulseAudio daemon with a null sink, so sound can be played
 * without a device, and stops it after the last test.
 */
#include "sound_server.h"

#include <QFileInfo>
#include <cstdlib>

#include "tests/support/event_loop.h"

namespace historytest {
namespace {

// Registered during static initialisation, before the tests run. GoogleTest owns the object and
// deletes it.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new SoundServer);

}  // namespace

void SoundServer::SetUp() {
    ASSERT_TRUE(home_.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home_.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
    daemon_.setProcessEnvironment(environment);
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-n"),
                   QStringLiteral("--load=module-null-sink sink_name=null"),
                   QStringLiteral("--load=module-native-protocol-unix")});
    ASSERT_TRUE(daemon_.waitForStarted()) << "pulseaudio (scripts/setup installs it)";
    const QString socket = home_.path() + QStringLiteral("/pulse/native");
    // A started process is not yet listening, so the socket file is awaited before PULSE_SERVER
    // points clients to it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(socket); })) << "no sound server socket";
    setenv("PULSE_SERVER", ("unix:" + socket).toUtf8().constData(), 1);
}

void SoundServer::TearDown() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) daemon_.kill();
    daemon_.waitForFinished();
}

}  // namespace historytest
