#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "telvox/pjproject_binds/enums.h"

namespace telvox {

// ringing: the incoming-call ringing tone; beeping: the ring-back tone of an
// outgoing call.
enum class SoundType { ringing, beeping };

// The records the main thread posts to the SIP worker. They hold plain
// values only, never wrappers: each thread converts handles into its own.
// Every call, answer and re-INVITE asks for one audio and no video stream,
// whatever the counts a record holds.
struct CallTask {
    int32_t accountId = 0;
    std::string uri;
    bool isAudio = true;
    bool isVideo = false;
};

struct AnswerTask {
    int32_t callId = 0;
    bool isAudio = true;
    bool isVideo = false;
};

struct TerminateTask {
    int32_t callId = 0;
    // The final answer to a call that rings here; none: the engine's own (603).
    PjsipStatusCode statusCode = PjsipStatusCode::pjsipScNull;
};

struct ReinviteTask {
    int32_t callId = 0;
    int32_t videoCount = 0;
    int32_t audioCount = 1;
    // 1 takes a held call off hold.
    int32_t flag = 0;
};

struct RingingControlTask {
    // true stops the tone, false plays it.
    bool silence = true;
    SoundType soundType = SoundType::ringing;
};

struct ControlVolumeTask {
    bool isOutput = true;
    // 0 to 100.
    int32_t volume = 0;
};

// Starts the engine from the endpoint configuration document; the first task.
struct ConfigureEndpoint {
    std::string config;
};

using Task = std::variant<CallTask, AnswerTask, TerminateTask, ReinviteTask, RingingControlTask, ControlVolumeTask,
                          ConfigureEndpoint>;

// Runs a task on the calling thread, which must have its library context.
// Before every task but the engine start the thread is registered with the
// engine as "TASK_EXECUTOR" unless the engine already knows it.
void runTask(const Task& task);

}  // namespace telvox
