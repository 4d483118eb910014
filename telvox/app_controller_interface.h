#pragma once

#include <QCoro/QCoroTask>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/completion.h"
#include "telvox/pjproject_binds/app_state_interface.h"
#include "telvox/tasks.h"

namespace telvox {

class Account;
class Endpoint;
class SipWorker;

// The binding side of the app's SIP controller, which derives from it and
// receives the engine's other callbacks. It loads the SIP core, makes the
// main thread's library context and endpoint and registers itself as the
// callback receiver; the SIP worker starts the engine and runs the operations
// that must run there (placing, answering, re-inviting and ending calls,
// tones, volumes). Those methods return once the task is posted; outcomes
// arrive as callbacks. Main thread only.
class AppControllerInterface : public AppStateInterface {
public:
    // Leaves the core unloaded: a window that never starts the engine never
    // maps it (nor liblinphone with its hundred-odd libraries).
    AppControllerInterface();
    ~AppControllerInterface() override;

    // Loads the core into the process, opens the main thread's library
    // context on it, makes the endpoint and registers this receiver; once,
    // later calls do nothing. Whatever reaches the core from the main thread
    // must come after it: the thread's first lookup fixes the library it
    // looks in.
    void loadCore();
    // Loads the core and starts the SIP worker; tasks can be posted once it
    // completed.
    QCoro::Task<> initTaskExecutor();
    // Starts the engine on the worker from the endpoint configuration
    // document, waits for endpointReady, registers the main thread with the
    // engine as "MAIN_THREAD" and makes the account. Ends with EngineError
    // when the engine did not start or the worker cannot reach it.
    QCoro::Task<> configureEndpoint(std::string config);
    void endpointReady() override;
    // Whether the engine has reported that it is ready (read by the shutdown).
    bool isEndpointReady() const;

    // Applies the account configuration document, which registers the account
    // (`register` in the engine's terms).
    void registerAccount(std::string_view config);
    void makeCall(std::string_view uri);
    void answerCall(int32_t callId);
    // `statusCode` answers a call that rings here (480: not answered).
    void hangupCall(int32_t callId, PjsipStatusCode statusCode = PjsipStatusCode::pjsipScNull);
    void reinvite(int32_t callId, int32_t flag);
    void soundControl(SoundType soundType, bool silence);
    void controlVolume(bool isOutput, int32_t volume);

    // NotInitializedError before the step that sets them.
    Endpoint& endpoint() const;
    Account& account() const;
    bool hasAccount() const { return account_ != nullptr; }

private:
    void post(Task task, std::function<void(std::exception_ptr)> failed = {});

    std::shared_ptr<Endpoint> endpoint_;
    std::shared_ptr<Account> account_;
    std::unique_ptr<SipWorker> sendTask_;
    std::shared_ptr<platform::Completion<bool>> endpointReadyCompleter_;
};

}  // namespace telvox
