/*
 * Gives the worker thread its life cycle: announce that it runs, make the library context, serve
 * queued tasks, close the context and return the receiver. A failed context is remembered, and
 * each task then meets it through requireLibraryContext.
 */
#include "telvox/src/sip_worker_thread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/guarded.h"
#include "telvox/src/engine_error.h"
#include "telvox/src/library_context.h"
#include "telvox/src/qt_owner_port.h"

namespace telvox {

SipWorkerThread::SipWorkerThread(QObject* receiver, std::optional<std::string> libraryPath,
                                 std::shared_ptr<platform::Completion<bool>> running)
    : receiver_(receiver), home_(receiver->thread()), libraryPath_(std::move(libraryPath)),
      running_(std::move(running)) {}

void SipWorkerThread::requireLibraryContext() const {
    if (contextFailure_) {
        throw EngineError("The SIP worker has no library context: " + platform::describeException(contextFailure_));
    }
}

void SipWorkerThread::run() {
    // Posted before the context is made, so the starter does not wait for the core to load.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [running = running_] { running->complete(true); }, Qt::QueuedConnection);
    try {
        LibraryContext::init(ContextOrigin::spawned, libraryPath_, std::make_shared<QtOwnerPort>());
    } catch (...) {
        // Written before exec() starts and read only by tasks on this same thread, so it needs no
        // lock.
        contextFailure_ = std::current_exception();
        platform::reportException(contextFailure_, "SIP worker start");
    }
    // Blocks until exit() is called; tasks queued during start-up run from here.
    exec();
    LibraryContext::close();
    // Handed back so that its owner can delete it once this thread is gone.
    receiver_->moveToThread(home_);
}

}  // namespace telvox
