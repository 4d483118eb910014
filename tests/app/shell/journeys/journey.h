#pragma once

// One person's day in the real program (its build for tests) on a desktop
// of its own (an X server, a session bus, dunst) against the demo's peers: the test appends lines of the
// program's test input (app/shell/startup/test_input.h) one at a time and
// waits until the program reports each done, so every step is checked on
// screen by the program and on the wire by the test before the next one.
// Each `shot` keeps a picture of the windows under JOURNEY_SHOTS/<journey>.

#include <unistd.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/core/box_store/box_store.h"
#include "tests/app/shell/startup/corvala_process.h"
#include "tests/app/shell/startup/demo_peers.h"
#include "tests/support/notification_desktop.h"
#include "tests/support/sipp.h"

namespace test_support {

inline std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Registers `user` at the demo registrar with its calls going to `phone`.
inline bool registerPhone(const DemoPeers& peers, const std::string& user, const Sipp& phone) {
    Sipp registration(Sipp::Options("register_uac")
                          .to(peers.registrar())
                          .fill("user", user)
                          .fill("password", "demo")
                          .fill("contact_port", std::to_string(phone.port())));
    return registration.passed();
}

class Journey {
public:
    Journey(const std::string& name, DemoPeers& peers) : peers_(peers), shots_(std::filesystem::path(JOURNEY_SHOTS) / name) {
        std::filesystem::remove_all(shots_);
        std::filesystem::create_directories(shots_);
    }

    // Starts the program with its data in this journey's home folder, and
    // any further environment (the fixed scripts of child windows).
    void start(const std::map<QString, QString>& extra = {}) {
        std::filesystem::remove(input_);
        std::ofstream(input_).flush();
        baseline_ = doneCount();
        done_ = 0;
        std::map<QString, QString> variables{
            {"CORVALA_EXTRA_CA_CERTS", QString::fromStdString((peers_.folder.path() / "ca.pem").string())},
            {"CORVALA_DEPLOYMENT_FILE", QString::fromStdString((peers_.folder.path() / "deployment.json").string())},
            {"CORVALA_TEST_INPUT_FILE", QString::fromStdString(input_.string())},
            {"CORVALA_TEST_SHOTS", QString::fromStdString(shots_.string())},
            {"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"},
            {"QT_QPA_PLATFORM", "xcb"},
            {"DISPLAY", desktop_.display()},
            {"DBUS_SESSION_BUS_ADDRESS", desktop_.busAddress()}};
        variables.insert(extra.begin(), extra.end());
        // The signed-in screen starts the web engine, which cannot sandbox
        // its processes when run as root.
        if (::geteuid() == 0) variables.emplace("QTWEBENGINE_DISABLE_SANDBOX", "1");
        program_.emplace(home_.path(), QStringList{}, variables, CORVALA_PROGRAM_WITH_TEST_HOOKS);
    }

    // Carries out one line of test input; true once the program did. A
    // `see` or a widget that never comes fails the step after `bound`.
    bool step(const std::string& line, std::chrono::seconds bound = std::chrono::seconds(60)) {
        std::ofstream(input_, std::ios::app) << line << '\n';
        ++done_;
        return waitUntil([&] { return doneCount() >= baseline_ + done_; }, bound);
    }
    // A picture of every shown window, numbered in the order taken.
    bool shot(const std::string& what) {
        const std::string number = std::to_string(++shots_taken_);
        return step("shot " + std::string(number.size() < 2 ? "0" : "") + number + "-" + what);
    }

    // Ends the program as a session's end does (SIGTERM); true when it
    // ended cleanly.
    bool quit() {
        program_->terminate();
        const bool clean = program_->waitForExit() == 0;
        if (clean) program_.reset();
        return clean;
    }
    // The program's settings box, to set up before the first start.
    void setSetting(const std::string& key, store::Value value) {
        store::BoxStore store(home_.path() / "corvala" / "persist");
        store.openBox("settings").put(key, std::move(value));
    }

    std::string log(const std::string& window = "main") const {
        return contentOf(home_.path() / "corvala" / "logs" / ("ui-" + window + ".log"));
    }
    // The X server, session bus and notification server the program runs on.
    const NotificationDesktop& desktop() const { return desktop_; }
    const std::string& output() const { return program_->output(); }
    // What the step failed on: the ends of the program's log and of its
    // error output (where a sanitizer reports).
    std::string tail() const {
        const auto end = [](const std::string& all) { return all.substr(all.size() > 4000 ? all.size() - 4000 : 0); };
        return end(log()) + (program_ ? "\nerror output:\n" + end(program_->errors()) : std::string());
    }

private:
    int doneCount() const { return static_cast<int>(countOf(log(), "test input done: ")); }

    DemoPeers& peers_;
    std::filesystem::path shots_;
    store::TempFolder home_;
    std::filesystem::path input_ = home_.path() / "input.txt";
    NotificationDesktop desktop_;
    std::optional<CorvalaProcess> program_;
    int baseline_ = 0;
    int done_ = 0;
    int shots_taken_ = 0;
};

}  // namespace test_support
