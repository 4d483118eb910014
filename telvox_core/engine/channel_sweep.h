#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <set>

typedef struct belle_sip_provider belle_sip_provider_t;
typedef struct belle_sip_channel belle_sip_channel_t;
typedef struct belle_sip_source belle_sip_source_t;

namespace telvox_core::engine {

// Keeps no channel for a stranger. belle-sip makes a channel, with an input
// buffer of 64 KiB, for every address and port a datagram comes from, before
// a byte of it is parsed, and keeps it as long as the stack runs: 20,000
// one-datagram senders held 540 MB. The sweep lets go of every UDP channel
// that nothing uses (no transaction holds it; a live dialog holds its last
// one), whose peer is known, and that is not the PBX's (`keeps`): every
// `idle`, those it found so at its last run too; and, whatever their age, all
// of them as soon as more than kMostHeld channels are held (a watch on the
// SIP socket counts them as datagrams come in). A channel let go is made
// again by the next datagram.
// Runs in the stack's main loop, on the engine thread.
class ChannelSweep {
public:
    using Keeps = std::function<bool(belle_sip_channel_t*)>;
    static constexpr std::size_t kMostHeld = 128;

    ChannelSweep(belle_sip_provider_t* provider, std::chrono::milliseconds idle, Keeps keeps);
    ~ChannelSweep();
    ChannelSweep(const ChannelSweep&) = delete;
    ChannelSweep& operator=(const ChannelSweep&) = delete;

    // Watches the UDP socket the stack listens on (-1: none). Before that
    // socket closes the watch must be ended with -1: a watch on a closed
    // descriptor would wake the loop at once, again and again.
    void watch(int udpSocket);

    // Lets go of what the rule above lets go of now; true for all that
    // nothing uses and that are not the PBX's, whatever their age.
    void sweep(bool whateverTheirAge);

private:
    void sweepIfCrowded();

    belle_sip_provider_t* provider_;
    Keeps keeps_;
    belle_sip_source_t* timer_ = nullptr;
    belle_sip_source_t* watch_ = nullptr;
    // Channels unused at the last run; only compared, never followed.
    std::set<belle_sip_channel_t*> unusedBefore_;
    // How many channels make the watch sweep: the cap beside those the last
    // sweep had to keep, so that channels in use do not make it sweep at
    // every datagram.
    std::size_t crowded_ = kMostHeld;
    bool unknownLayoutReported_ = false;
};

}  // namespace telvox_core::engine
