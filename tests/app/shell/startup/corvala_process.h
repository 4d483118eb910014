#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/event_loop.h"
#include "tests/support/peer_lifetime.h"
#include "tests/support/process_maps.h"
#include "tests/support/sanitizer_build.h"

namespace test_support {

// What the SIP core brings into a process: the core and the engine under it.
inline constexpr const char* kSipCoreLibraries = "/(libtelvox_core|liblinphone)\\.so";

// The real program started on the offscreen platform with its data in a
// given folder and any further environment variables; what it prints is
// collected as it comes. `program` is the shipped one unless a test needs
// the hooks of the build for tests (CORVALA_PROGRAM_WITH_TEST_HOOKS).
class CorvalaProcess {
public:
    explicit CorvalaProcess(const std::filesystem::path& dataHome, QStringList arguments = {},
                            const std::map<QString, QString>& variables = {},
                            const QString& program = QStringLiteral(CORVALA_PROGRAM)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
#if defined(CORVALA_ADDRESS_SANITIZER)
        // Signed in, the program runs the web engine, whose own code frees
        // some objects with another size than it allocated them with (as a
        // page goes at a sign-out): under the sanitizer that one check is off
        // for the program. Options already set come after and win.
        QStringList sanitizerOptions{QStringLiteral("new_delete_type_mismatch=0")};
        if (environment.contains("ASAN_OPTIONS")) sanitizerOptions << environment.value("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS", sanitizerOptions.join(':'));
#endif
        for (const auto& [name, value] : variables) environment.insert(name, value);
        process_.setProcessEnvironment(environment);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                         [this] { output_ += process_.readAllStandardOutput().toStdString(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { errors_ += process_.readAllStandardError().toStdString(); });
        endWithThisProcess(process_);
        process_.start(program, arguments);
    }
    ~CorvalaProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished();
    }

    bool waitForOutput(const std::string& text) {
        return waitUntil([&] { return output_.find(text) != std::string::npos; });
    }
    // The exit code, or -1 when it did not end within the safety time-out.
    int waitForExit() {
        if (!waitUntil([&] { return process_.state() == QProcess::NotRunning; })) return -1;
        return process_.exitCode();
    }
    bool isRunning() const { return process_.state() == QProcess::Running; }
    // It could not start, or it ended (exited, crashed, stopped by a sanitizer).
    bool hasEnded() const { return process_.state() == QProcess::NotRunning; }
    // Asks it to end, as a session's end or `kill` does (SIGTERM).
    void terminate() { process_.terminate(); }
    qint64 pid() const { return process_.processId(); }
    const std::string& output() const { return output_; }
    const std::string& errors() const { return errors_; }

private:
    QProcess process_;
    std::string output_;
    std::string errors_;
};

}  // namespace test_support
