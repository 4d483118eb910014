/*
 * Starts, feeds and stops the thread that runs SIP tasks. Tasks travel as queued invocations on a
 * receiver object living in that thread, which keeps them in posting order. Failures travel the
 * other way, as queued invocations on the application object, or go to the error sink when no
 * handler was given.
 */
#include "telvox/src/sip_worker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include "platform/completion.h"
#include "platform/guarded.h"
#include "telvox/src/sip_worker_thread.h"

namespace telvox {

QCoro::Task<std::unique_ptr<SipWorker>> SipWorker::start(std::optional<std::string> libraryPath) {
    auto receiver = std::make_unique<QObject>();
    auto running = std::make_shared<platform::Completion<bool>>();
    auto thread = std::make_unique<SipWorkerThread>(receiver.get(), std::move(libraryPath), running);
    // Comes after the thread object is constructed, because its constructor records the receiver's
    // current thread as the one to return it to.
    receiver->moveToThread(thread.get());
    thread->start();
    // Resumes once the thread runs, which may be before its library context exists; tasks posted
    // by then wait in the receiver's queue.
    co_await *running;
    co_return std::unique_ptr<SipWorker>(new SipWorker(std::move(thread), std::move(receiver)));
}

SipWorker::SipWorker(std::unique_ptr<SipWorkerThread> thread, std::unique_ptr<QObject> receiver)
    : thread_(std::move(thread)), receiver_(std::move(receiver)) {}

SipWorker::~SipWorker() {
    // Queued behind the posted tasks, and still seen when the loop starts
    // only after this: a plain quit() before exec() would be lost.
    QMetaObject::invokeMethod(receiver_.get(), [thread = thread_.get()] { thread->exit(); }, Qt::QueuedConnection);
    // The queued lambda uses the raw thread pointer, and the receiver is moved back at the end of
    // run(), so neither may be destroyed before the thread has finished.
    thread_->wait();
}

void SipWorker::post(Task task, std::function<void(std::exception_ptr)> failed) {
    // Capturing the raw pointer is enough: the destructor waits for the thread before the thread
    // object goes.
    auto run = [thread = thread_.get(), task = std::move(task), failed = std::move(failed)] {
        try {
            // Fails the task with the stored start-up reason before runTask can touch the engine.
            thread->requireLibraryContext();
            runTask(task);
        } catch (...) {
            const auto error = std::current_exception();
            if (!failed) {
                platform::reportException(error, "SIP worker");
                return;
            }
            // The handler runs on the application object's thread, not on the worker.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [failed, error] { platform::guarded([&] { failed(error); }); },
                Qt::QueuedConnection);
        }
    };
    QMetaObject::invokeMethod(receiver_.get(), std::move(run), Qt::QueuedConnection);
}

}  // namespace telvox
