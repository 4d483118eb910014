#pragma once

#include <QThread>
#include <memory>
#include <optional>
#include <string>

#include "platform/completion.h"

namespace telvox {

// The thread of the SIP worker: makes its library context, reports that it
// is running, then serves queued invocations until it is told to quit.
class SipWorkerThread final : public QThread {
public:
    SipWorkerThread(QObject* receiver, std::optional<std::string> libraryPath,
                    std::shared_ptr<platform::Completion<bool>> running);

protected:
    void run() override;

private:
    QObject* receiver_;
    QThread* home_;
    std::optional<std::string> libraryPath_;
    std::shared_ptr<platform::Completion<bool>> running_;
};

}  // namespace telvox
