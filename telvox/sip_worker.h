#pragma once

#include <QCoro/QCoroTask>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "telvox/tasks.h"

class QObject;

namespace telvox {

class SipWorkerThread;

// The SIP worker: a thread with its own event loop and its own library
// context that runs posted tasks one at a time, in posting order. Nothing
// comes back from it but the engine's callbacks on the main thread and the
// failures of tasks. A task that throws is handed to its `failed` action, or
// reported through the error sink when it has none, and the next one runs. A
// worker whose library context could not be made fails every task with
// EngineError (nothing runs on another thread instead).
class SipWorker {
public:
    // Starts the worker, which loads the core from `libraryPath`; completes
    // once the worker takes tasks. Tasks posted while its library context is
    // still being made wait for it.
    static QCoro::Task<std::unique_ptr<SipWorker>> start(std::optional<std::string> libraryPath);

    // Lets the worker run the tasks already posted, ends its loop and waits
    // for the thread, whose library context closes as it ends.
    ~SipWorker();

    // `failed` runs on the main thread with what the task threw.
    void post(Task task, std::function<void(std::exception_ptr)> failed = {});

private:
    SipWorker(std::unique_ptr<SipWorkerThread> thread, std::unique_ptr<QObject> receiver);

    std::unique_ptr<SipWorkerThread> thread_;
    // Lives in the worker's thread while it runs: each task is a queued
    // invocation on it.
    std::unique_ptr<QObject> receiver_;
};

}  // namespace telvox
