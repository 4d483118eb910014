// Shared entry of the test binaries that need a QApplication. It uses the
// same guarded application object as the real program and runs on the
// offscreen platform, so widget tests work without a display.
#include <gtest/gtest.h>

#include "platform/guarded_application.h"

#if defined(__SANITIZE_ADDRESS__)
// In the sanitized tree the Qt binaries run under ASan and UBSan but without
// the leak check: coroutine frames that tests leave suspended at their end
// are reported as leaks. ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
