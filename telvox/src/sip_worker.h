#pragma once

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>
#include <string>

#include "telvox/src/tasks.h"

class QObject;

namespace telvox {

class SipWorkerThread;

// The SIP worker: a thread with its own event loop and its own library
// context that runs posted tasks one at a time, in posting order. Nothing
// comes back from it but the engine's callbacks on the main thread. A task
// that throws is reported through the error sink and the next one runs.
class SipWorker {
public:
    // Starts the worker, which loads the core from `libraryPath`; completes
    // once the worker takes tasks. Tasks posted while its library context is
    // still being made wait for it.
    static QCoro::Task<std::unique_ptr<SipWorker>> start(std::optional<std::string> libraryPath);

    // Lets the worker run the tasks already posted, ends its loop and waits
    // for the thread, whose library context closes as it ends.
    ~SipWorker();

    void post(Task task);

private:
    SipWorker(std::unique_ptr<SipWorkerThread> thread, std::unique_ptr<QObject> receiver);

    std::unique_ptr<SipWorkerThread> thread_;
    // Lives in the worker's thread while it runs: each task is a queued
    // invocation on it.
    std::unique_ptr<QObject> receiver_;
};

}  // namespace telvox
