// Shared entry of the test binaries that need a QApplication. It uses the
// same guarded application object as the real program and runs on the
// offscreen platform, so widget tests work without a display.
#include <gtest/gtest.h>

#include "platform/guarded_application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
