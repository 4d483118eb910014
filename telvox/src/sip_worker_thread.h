#pragma once

#include <QThread>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "platform/completion.h"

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

}  // namespace telvox
