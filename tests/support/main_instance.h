#pragma once

#include <memory>

#include "app/instance/app_instance.h"
#include "app/store/store_test_support.h"
#include "platform/multiwindow/window_host.h"
#include "support/fake_window_port.h"
#include "support/recorded_log.h"

namespace corvala::test {

// A main window's instance over a fake window and boxes in a temporary
// folder, installed, with appLog recorded. Its child windows run the given program.
struct MainInstance {
    explicit MainInstance(const QString& childProgram = QStringLiteral("/bin/false")) {
        auto port = std::make_unique<testsupport::FakeWindowPort>();
        window = port.get();
        auto host = std::make_unique<platform::multiwindow::WindowHost>(childProgram);
        windowHost = host.get();
        instance->attachMainWindow(std::move(port), std::move(host));
        instance->attachBoxes(AppBoxes::open(instance->appStorage()));
        AppInstance::install(*instance);
    }

    static AuthorizationData user(bool isOperator) {
        return {.userName = isOperator ? "operator1" : "ivanov", .userId = 7, .isOperator = isOperator};
    }

    testsupport::RecordedLog log;
    store::test::TempFolder home;
    std::unique_ptr<AppInstance> instance = AppInstance::main(AppData::initAt(home.path()), DeviceInfo{},
                                                              WindowConfig{WindowType::main, WindowController{0}});
    testsupport::FakeWindowPort* window = nullptr;
    platform::multiwindow::WindowHost* windowHost = nullptr;
};

}  // namespace corvala::test
