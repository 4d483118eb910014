#include "telvox/tasks.h"

#include "platform/core/console.h"
#include "telvox/library_context.h"
#include "telvox/pjproject_binds/account.h"
#include "telvox/pjproject_binds/call.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace telvox {
namespace {

// One audio stream and no video, as every call operation of the app asks.
CallOpParam audioOnly(CallOpParam param) {
    param.opt.videoCount = 0;
    param.opt.audioCount = 1;
    return param;
}

void act(const CallTask& task) {
    const auto account = Account::lookupAccount(task.accountId);
    const auto call = Call::make(*account);
    call->newCall(task.uri, audioOnly(Call::defaultCallOpParam()));
}

void act(const AnswerTask& task) {
    const auto call = Call::lookupCall(task.callId);
    auto param = audioOnly(Call::defaultCallOpParam());
    param.statusCode = PjsipStatusCode::pjsipScOk;
    call->answer(param);
}

void act(const TerminateTask& task) {
    const auto call = Call::lookupCall(task.callId);
    platform::printLine("dbgr hanging up call " + std::to_string(task.callId));
    auto param = Call::defaultCallOpParam();
    param.statusCode = task.statusCode;
    call->hangup(param);
}

void act(const ReinviteTask& task) {
    auto param = audioOnly(Call::defaultCallOpParam());
    param.opt.flag = static_cast<uint32_t>(task.flag);
    Call::lookupCall(task.callId)->reinvite(param);
}

void act(const RingingControlTask& task) {
    const auto endpoint = Endpoint::clientEndpoint();
    if (task.soundType == SoundType::ringing) {
        endpoint->ringingControl(task.silence);
    } else {
        endpoint->beepsControl(task.silence);
    }
}

void act(const ControlVolumeTask& task) {
    platform::printLine("setting volume to " + std::to_string(task.volume));
    const double level = task.volume / 100.0;
    if (task.isOutput) {
        Endpoint::setOutputVolume(level);
    } else {
        Endpoint::setInputVolume(level);
    }
}

void act(const ConfigureEndpoint& task) {
    Endpoint::clientEndpoint()->init(task.config, runningExecutablePath());
}

// Whichever operating-system thread runs the worker at this moment must be
// known to the engine before the task touches it.
void registerThreadIfNeeded() {
    platform::printLine("checking thread");
    const auto endpoint = Endpoint::clientEndpoint();
    if (!endpoint->libIsThreadRegistered()) endpoint->libRegisterThread("TASK_EXECUTOR");
}

}  // namespace

void runTask(const Task& task) {
    // The engine start comes first and runs before the engine exists.
    if (!std::holds_alternative<ConfigureEndpoint>(task)) registerThreadIfNeeded();
    std::visit([](const auto& each) { act(each); }, task);
}

}  // namespace telvox
