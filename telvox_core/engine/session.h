#pragma once

#include "telvox_core/engine/accounts.h"
#include "telvox_core/engine/audio_devices.h"
#include "telvox_core/engine/calls.h"
#include "telvox_core/engine/codec_table.h"
#include "telvox_core/engine/ep_config.h"
#include "telvox_core/engine/messenger.h"
#include "telvox_core/engine/presence_publisher.h"
#include "telvox_core/engine/sip_stack.h"
#include "telvox_core/engine/stack_pump.h"
#include "telvox_core/engine/subscriptions.h"
#include "telvox_core/engine/tone_player.h"
#include "telvox_core/engine/video_devices.h"

namespace telvox_core::engine {

class EngineLoop;
class EventSink;

// Everything that exists while the engine runs, on the engine thread. Members
// are destroyed in reverse order, the stack last.
struct Session {
    Session(const EpConfig& config, std::chrono::milliseconds keepAlive, EngineLoop& loop, EventSink& sink,
            Calls::Policy policy)
        : config(config),
          stack(config, keepAlive),
          pump(stack.core()),
          tones(stack.mediaFactory(), stack.workFolder()),
          codecs(stack.core()),
          audio(stack.core()),
          video(stack.core()),
          accounts(stack.core(), sink),
          subscriptions(stack.core(), loop, sink),
          publisher(stack.core()),
          messenger(stack.core(), sink),
          calls(stack.core(), loop, sink, accounts, withWorkFolder(std::move(policy), stack.workFolder())) {}

    static Calls::Policy withWorkFolder(Calls::Policy policy, const std::filesystem::path& folder) {
        policy.workFolder = folder;
        return policy;
    }

    EpConfig config;
    SipStack stack;
    StackPump pump;
    TonePlayer tones;
    CodecTable codecs;
    AudioDevices audio;
    VideoDevices video;
    Accounts accounts;
    Subscriptions subscriptions;
    PresencePublisher publisher;
    Messenger messenger;
    Calls calls;
};

}  // namespace telvox_core::engine
