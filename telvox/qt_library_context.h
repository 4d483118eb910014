#pragma once

#include <functional>
#include <memory>

#include "telvox/library_context.h"

class QObject;

namespace telvox {

// The owner port of a thread that runs a Qt event loop: each posted action
// becomes a queued invocation on that thread, run inside the error guard.
// Made and destroyed on the owner thread.
class QtOwnerPort final : public OwnerPort {
public:
    QtOwnerPort();
    ~QtOwnerPort() override;

    void post(std::function<void()> action) override;

private:
    std::unique_ptr<QObject> receiver_;
};

// The main thread's library context: the installed core, woken through the
// main thread's event loop.
void initPjsipLibrary();

}  // namespace telvox
