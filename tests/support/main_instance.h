#pragma once

#include <memory>

#include "app/session/instance/app_instance.h"
#include "platform/multiwindow/window_host.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/recorded_log.h"

namespace test_support {

// A main window's instance over a fake window and boxes in a temporary
// folder, installed. Its child windows run the given program. Tests whose
// appLog another fixture records use it as it is; others take MainInstance.
struct BareMainInstance {
    explicit BareMainInstance(const QString& childProgram = QStringLiteral("/bin/false")) {
        auto port = std::make_unique<FakeWindowPort>();
        window = port.get();
        auto host = std::make_unique<platform::multiwindow::WindowHost>(childProgram);
        windowHost = host.get();
        instance->attachMainWindow(std::move(port), std::move(host));
        instance->attachBoxes(corvala::AppBoxes::open(instance->appStorage()));
        corvala::AppInstance::install(*instance);
    }

    static corvala::AuthorizationData user(bool isOperator) {
        return {.userName = isOperator ? "operator1" : "ivanov", .userId = 7, .isOperator = isOperator};
    }

    store::TempFolder home;
    std::unique_ptr<corvala::AppInstance> instance =
        corvala::AppInstance::main(corvala::AppData::initAt(home.path()), corvala::DeviceInfo{},
                                   corvala::WindowConfig{corvala::WindowType::main, corvala::WindowController{0}});
    FakeWindowPort* window = nullptr;
    platform::multiwindow::WindowHost* windowHost = nullptr;
};

struct RecordingAppLog {
    RecordedLog log;
};

// The instance with appLog recorded from before its start.
struct MainInstance : RecordingAppLog, BareMainInstance {
    using BareMainInstance::BareMainInstance;
};

}  // namespace test_support
