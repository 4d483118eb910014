// The program as a Debian desktop installs it: `cmake --install` into a
// folder of its own, its menu entry and icon, then the installed program
// started from there on an X server to its login window, with the SIP core
// and the video plugin of the installed folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "corvala_process.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/loopback_network.h"
#include "tests/support/x_server.h"

namespace {

using testing::HasSubstr;

struct Finished {
    int exitCode = -1;
    std::string output;
};

Finished run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(300000);
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, process.readAll().toStdString()};
}

TEST(InstalledProgram, InstallsAsADesktopProgramAndStartsFromThereToItsLoginWindow) {
    test_support::enterLoopbackNetwork();  // the engine's sockets see loopback only
    store::TempFolder prefix;
    const QString root = QString::fromStdString(prefix.path().string());
    const Finished install = run(CMAKE_COMMAND, {"--install", CORVALA_BUILD_TREE, "--prefix", root});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const auto entry = prefix.path() / "share/applications/corvala.desktop";
    const Finished validation = run("desktop-file-validate", {QString::fromStdString(entry.string())});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    EXPECT_EQ(validation.output, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix.path() / "share/icons/hicolor/scalable/apps/corvala.svg"));
    EXPECT_TRUE(std::filesystem::is_symlink(prefix.path() / "bin/corvala"));

    store::TempFolder home;
    {
        store::BoxStore store(home.path() / "corvala" / "persist");
        store.openBox("settings").put("logLevel", 5);  // debug lines too
    }
    test_support::XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
    test_support::CorvalaProcess program(home.path(), {}, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", x.display()}},
                                         root + "/bin/corvala");
    ASSERT_TRUE(program.waitForOutput("init app end")) << program.errors();
    const std::string maps = test_support::mapsOf(program.pid());
    EXPECT_THAT(maps, HasSubstr(prefix.path().string() + "/lib/corvala/lib/libtelvox_core.so"));
    EXPECT_THAT(maps, HasSubstr(prefix.path().string() + "/lib/corvala/lib/libtelvox_plugin.so"));
    const Finished windows =
        run("env", {"DISPLAY=" + x.display(), "xdotool", "search", "--onlyvisible", "--pid", QString::number(program.pid())});
    EXPECT_EQ(windows.exitCode, 0) << "no window of the installed program is shown: " << windows.output;
    program.terminate();
    EXPECT_EQ(program.waitForExit(), 0) << program.errors();
}

// Its Debian package depends on run-time packages only: the libraries its
// binaries link, as dpkg-shlibdeps reads them, and what the program loads
// by name or reads as data.
TEST(InstalledProgram, ItsPackageDependsOnRunTimePackagesOnly) {
    store::TempFolder out;
    const QString folder = QString::fromStdString(out.path().string());
    const Finished pack = run(CPACK_COMMAND, {"-G", "DEB", "--config", CORVALA_BUILD_TREE "/CPackConfig.cmake", "-B",
                                              folder, "-D", "CPACK_STRIP_FILES=OFF"});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    std::filesystem::path package;
    for (const auto& file : std::filesystem::directory_iterator(out.path())) {
        if (file.path().extension() == ".deb") package = file.path();
    }
    ASSERT_FALSE(package.empty()) << pack.output;
    const Finished depends = run("dpkg-deb", {"--field", QString::fromStdString(package.string()), "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends.output;
    for (const char* needed : {"liblinphone10", "libqt6webenginewidgets6", "libqt6widgets6", "librabbitmq4",
                               "linphone-common", "qt6-translations-l10n"}) {
        EXPECT_THAT(depends.output, HasSubstr(needed));
    }
    EXPECT_THAT(depends.output, testing::Not(HasSubstr("-dev")));
}

}  // namespace
