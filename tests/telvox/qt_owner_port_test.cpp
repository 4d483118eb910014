/*
 * Checks that callbacks queued by the core run on the Qt event loop of the main thread. The test
 * installs a proxy whose receiver is a local Delivered, makes the fake core raise endpointReady
 * and pumps events until the counter moves. The context is closed before that local receiver goes
 * out of scope.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "telvox/library_context.h"
#include "telvox/native_symbols.h"
#include "telvox/qt_library_context.h"
#include "tests/support/fake_telvox_core/fake_core.h"

namespace fake = telvox_core::fake;
using namespace telvox;

namespace {

struct Delivered {
    int count = 0;
    QThread* thread = nullptr;
};

uint8_t endpointReady(telvox_host_ref receiver) {
    auto* delivered = static_cast<Delivered*>(receiver);
    ++delivered->count;
    delivered->thread = QThread::currentThread();
    return TELVOX_CALLBACK_OK;
}

// The parameter pack is deduced from each callback slot of create_proxy, so one template fits
// slots with different argument lists.
template <typename... Arguments>
uint8_t ignoreEvent(telvox_host_ref, Arguments...) {
    return TELVOX_CALLBACK_OK;
}

// The main thread's context finds the core in the process when the installed
// library is not there (here: the fake this test links), and its waiter wakes
// the main thread's event loop.
TEST(QtOwnerPort, TheMainThreadsEventLoopRunsTheQueuedCallbacks) {
    fake::reset();
    initPjsipLibrary();
    const int32_t context = LibraryContext::contextId();
    Delivered delivered;
    const telvox_handle proxy = boundOnce<sym::telvox_pjproject_binds_AppStateInterface_create_proxy>()(
        1, context, &delivered, endpointReady, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent,
        ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent, ignoreEvent);
    lookedUpNow<sym::telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface>()(context, proxy);
    // The test gives up its own proxy handle before the event fires, so delivery depends on what
    // setAppState installed.
    boundOnce<sym::telvox_pjproject_binds_AppStateInterface_release_handle>()(proxy);

    fake::events().endpointReady();
    // A lost wake-up ends the loop after 10 seconds and fails the count check instead of hanging
    // the test.
    const QDeadlineTimer safety(10000);
    while (delivered.count == 0 && !safety.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    EXPECT_EQ(delivered.count, 1);
    EXPECT_EQ(delivered.thread, QCoreApplication::instance()->thread());
    LibraryContext::close();
}

}  // namespace
