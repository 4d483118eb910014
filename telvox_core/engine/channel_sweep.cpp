/*
 * Lets go of UDP channels that nothing uses, on two triggers that both run in the stack's main
 * loop. A repeating timer spares a channel the first time it finds it unused and drops it on the
 * next run; a read watch on the SIP socket drops unused ones at once when the channel count passes
 * crowded_. Both end in sweep, which also sets up the next run: the set the timer compares against
 * and the count that makes the watch act.
 */
#include "telvox_core/engine/channel_sweep.h"

#include <belle-sip/belle-sip.h>

#include <string>

#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/stack_channels.h"

namespace telvox_core::engine {

namespace {

// The reference taken here keeps the channel alive through both calls, since removal drops the
// listening point's own hold on it.
void letGo(belle_sip_listening_point_t* point, belle_sip_channel_t* channel) {
    belle_sip_object_ref(channel);
    belle_sip_channel_force_close(channel);
    belle_sip_listening_point_remove_channel(point, channel);
    belle_sip_object_unref(channel);
}

// Clears the caller's pointer as well, so a second call for the same source does nothing.
void removeSource(belle_sip_provider_t* provider, belle_sip_source_t*& source) {
    if (!source) return;
    belle_sip_main_loop_remove_source(mainLoopOf(provider), source);
    belle_sip_object_unref(source);
    source = nullptr;
}

}  // namespace

ChannelSweep::ChannelSweep(belle_sip_provider_t* provider, std::chrono::milliseconds idle, Keeps keeps)
    : provider_(provider), keeps_(std::move(keeps)) {
    // WITHOUT_CATCHUP makes a loop that was held up go on with the next period instead of running
    // the missed sweeps in a row.
    timer_ = belle_sip_main_loop_create_timeout(
        mainLoopOf(provider_),
        [](void* self, unsigned int) {
            static_cast<ChannelSweep*>(self)->sweep(false);
            return BELLE_SIP_CONTINUE_WITHOUT_CATCHUP;
        },
        this, static_cast<unsigned>(idle.count()), "sweep of unused channels");
}

ChannelSweep::~ChannelSweep() {
    removeSource(provider_, watch_);
    removeSource(provider_, timer_);
}

void ChannelSweep::watch(int udpSocket) {
    removeSource(provider_, watch_);
    if (udpSocket < 0) return;
    // Polled beside the listening point's own source, so it is told of every
    // round in which datagrams came; it reads none of them.
    watch_ = belle_sip_socket_source_new(
        [](void* self, unsigned int) {
            static_cast<ChannelSweep*>(self)->sweepIfCrowded();
            return BELLE_SIP_CONTINUE;
        },
        this, udpSocket, BELLE_SIP_EVENT_READ, static_cast<unsigned>(-1));
    belle_sip_main_loop_add_source(mainLoopOf(provider_), watch_);
}

void ChannelSweep::sweepIfCrowded() {
    belle_sip_listening_point_t* point = belle_sip_provider_get_listening_point(provider_, "UDP");
    if (point && static_cast<std::size_t>(belle_sip_listening_point_get_channel_count(point)) > crowded_) sweep(true);
}

void ChannelSweep::sweep(bool whateverTheirAge) {
    const auto channels = channelsOf(provider_, "UDP");
    if (!channels) {
        if (!unknownLayoutReported_) {
            LogTap::instance().write(1, "the SIP stack's channels are not laid out as expected: unused ones are kept");
        }
        unknownLayoutReported_ = true;
        return;
    }
    belle_sip_listening_point_t* point = belle_sip_provider_get_listening_point(provider_, "UDP");
    std::set<belle_sip_channel_t*> unused;
    std::size_t letGoOf = 0;
    std::size_t kept = 0;
    for (belle_sip_channel_t* channel : *channels) {
        // One still finding its peer may yet have something to send.
        if (inUse(channel) || !belle_sip_channel_get_peer(channel) || keeps_(channel)) {
            ++kept;
        } else if (whateverTheirAge || unusedBefore_.count(channel)) {
            letGo(point, channel);
            ++letGoOf;
        } else {
            unused.insert(channel);
        }
    }
    // Replaced as a whole: a channel that was in use during this run loses its mark and must be
    // found unused twice again.
    unusedBefore_ = std::move(unused);
    // With 5 channels kept, the watch sweeps next at 134 channels, one more than 5 + 128.
    crowded_ = kept + kMostHeld;
    if (letGoOf > 0) {
        LogTap::instance().write(4, "let go of " + std::to_string(letGoOf) + " unused SIP channels of " +
                                        std::to_string(channels->size()) + (whateverTheirAge ? " (too many held)" : ""));
    }
}

}  // namespace telvox_core::engine
