/*
 * Ties the engine's parts to one SIP stack for as long as that stack lives. The stack is built
 * from the configuration first; the parts then take its core, media factory or work folder, and
 * the calls take the accounts as well. When a stack has to be replaced, continuation() gathers
 * what the next session needs to carry on.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "telvox_core/engine/accounts.h"
#include "telvox_core/engine/audio_devices.h"
#include "telvox_core/engine/calls.h"
#include "telvox_core/engine/codec_table.h"
#include "telvox_core/engine/ep_config.h"
#include "telvox_core/engine/messenger.h"
#include "telvox_core/engine/presence_publisher.h"
#include "telvox_core/engine/received_messages.h"
#include "telvox_core/engine/sip_stack.h"
#include "telvox_core/engine/stack_pump.h"
#include "telvox_core/engine/subscriptions.h"
#include "telvox_core/engine/tone_player.h"
#include "telvox_core/engine/video_devices.h"

namespace telvox_core::engine {

class EngineLoop;
class EventSink;

// What a session takes over from one whose stack threw: its UDP port, the
// ids it handed out, its accounts and its subscriptions.
struct Continuation {
    std::optional<int> udpPort;
    int firstCallId = 0;
    Accounts::Snapshot accounts;
    std::vector<std::pair<std::string, std::string>> subscriptions;
};

// Everything that exists while the engine runs, on the engine thread. Members
// are destroyed in reverse order, the stack last.
struct Session {
    // Initialisation follows the order of the members below, not of this list, so a new part needs
    // the right place there.
    Session(const EpConfig& config, const SipStack::Options& options, EngineLoop& loop, EventSink& sink,
            Calls::Policy policy, int firstCallId)
        : config(config),
          stack(config, options),
          pump(stack.core()),
          tones(stack.mediaFactory(), stack.workFolder()),
          codecs(stack.core()),
          audio(stack.core()),
          video(stack.core()),
          accounts(stack.core(), sink),
          subscriptions(stack.core(), loop, sink),
          publisher(stack.core()),
          messenger(stack.core()),
          receivedMessages(stack, sink),
          calls(stack.core(), loop, sink, accounts, stack.capture(), withWorkFolder(std::move(policy), stack.workFolder()), firstCallId) {}

    // Works on its own copy of the policy and overwrites a folder the caller may have set, so that
    // calls get the stack's.
    static Calls::Policy withWorkFolder(Calls::Policy policy, const std::filesystem::path& folder) {
        policy.workFolder = folder;
        return policy;
    }

    Continuation continuation() const {
        return {stack.udpPort(), calls.nextId(), accounts.snapshot(), subscriptions.wanted()};
    }

    EpConfig config;
    // Must stay ahead of the members built from its core. Its destructor may still iterate the
    // core, for up to five seconds, after those members are gone, so none of them may leave a
    // callback registered there.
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
    ReceivedMessages receivedMessages;
    Calls calls;
};

}  // namespace telvox_core::engine
