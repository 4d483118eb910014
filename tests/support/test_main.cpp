// Shared entry of the test binaries that need a QApplication. It uses the
// same guarded application object as the real program and runs on the
// offscreen platform, so widget tests work without a display.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "platform/guarded_application.h"
#include "tests/support/sanitizer_build.h"

#if defined(CORVALA_ADDRESS_SANITIZER)
// In the sanitized tree the Qt binaries run under ASan and UBSan but without
// the leak check: some coroutines are still left suspended at a process's
// end (a child window's calls that its closed channel failed, whose
// resumption the ended event loop never runs) and are reported as leaks.
// ASAN_OPTIONS still overrides this.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

// What the end of a test set going runs before the next test starts: the
// coroutines that its disposed state ended resume from the event loop, and
// objects it deleted later go. Left queued they would run inside the next
// test, or never after the last one and be reported as leaks.
class RunWorkLeftQueued : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::GuardedApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunWorkLeftQueued);
    return RUN_ALL_TESTS();
}
