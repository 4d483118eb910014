#include "telvox/sip_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include "platform/core/completion.h"
#include "platform/core/guarded.h"
#include "telvox/errors.h"
#include "telvox/library_context.h"
#include "telvox/qt_library_context.h"

namespace telvox {

// The thread of the SIP worker: makes its library context, reports that it
// is running, then serves queued invocations until it is told to quit. It
// serves them also when its library context could not be made, so that each
// task fails there with the reason.
class SipWorkerThread final : public QThread {
public:
    SipWorkerThread(QObject* receiver, std::optional<std::string> libraryPath,
                    std::shared_ptr<platform::Completion<bool>> running);

    // Throws EngineError when the library context could not be made. On the
    // worker thread only.
    void requireLibraryContext() const;

protected:
    void run() override;

private:
    QObject* receiver_;
    QThread* home_;
    std::optional<std::string> libraryPath_;
    std::shared_ptr<platform::Completion<bool>> running_;
    std::exception_ptr contextFailure_;
};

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
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [running = running_] { running->complete(true); }, Qt::QueuedConnection);
    try {
        LibraryContext::init(ContextOrigin::spawned, libraryPath_, std::make_shared<QtOwnerPort>());
    } catch (...) {
        contextFailure_ = std::current_exception();
        platform::reportException(contextFailure_, "SIP worker start");
    }
    exec();
    LibraryContext::close();
    // Handed back so that its owner can delete it once this thread is gone.
    receiver_->moveToThread(home_);
}

QCoro::Task<std::unique_ptr<SipWorker>> SipWorker::start(std::optional<std::string> libraryPath) {
    auto receiver = std::make_unique<QObject>();
    auto running = std::make_shared<platform::Completion<bool>>();
    auto thread = std::make_unique<SipWorkerThread>(receiver.get(), std::move(libraryPath), running);
    receiver->moveToThread(thread.get());
    thread->start();
    co_await *running;
    co_return std::unique_ptr<SipWorker>(new SipWorker(std::move(thread), std::move(receiver)));
}

SipWorker::SipWorker(std::unique_ptr<SipWorkerThread> thread, std::unique_ptr<QObject> receiver)
    : thread_(std::move(thread)), receiver_(std::move(receiver)) {}

SipWorker::~SipWorker() {
    // Queued behind the posted tasks, and still seen when the loop starts
    // only after this: a plain quit() before exec() would be lost.
    QMetaObject::invokeMethod(receiver_.get(), [thread = thread_.get()] { thread->exit(); }, Qt::QueuedConnection);
    thread_->wait();
}

void SipWorker::post(Task task, std::function<void(std::exception_ptr)> failed) {
    auto run = [thread = thread_.get(), task = std::move(task), failed = std::move(failed)] {
        try {
            thread->requireLibraryContext();
            runTask(task);
        } catch (...) {
            const auto error = std::current_exception();
            if (!failed) {
                platform::reportException(error, "SIP worker");
                return;
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [failed, error] { platform::guarded([&] { failed(error); }); },
                Qt::QueuedConnection);
        }
    };
    QMetaObject::invokeMethod(receiver_.get(), std::move(run), Qt::QueuedConnection);
}

}  // namespace telvox
