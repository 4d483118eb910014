#include "telvox_core/engine/keep_alive.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include <cstring>

#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/stack_channels.h"

namespace telvox_core::engine {

namespace {

constexpr char kPing[] = "\r\n\r\n";

}  // namespace

KeepAlive::KeepAlive(LinphoneCore* core, belle_sip_provider_t* provider) : core_(core), provider_(provider) {}

KeepAlive::~KeepAlive() {
    stop();
}

void KeepAlive::stop() {
    if (!timer_) return;
    belle_sip_main_loop_remove_source(mainLoopOf(provider_), timer_);
    belle_sip_object_unref(timer_);
    timer_ = nullptr;
}

void KeepAlive::setPeriod(std::chrono::milliseconds period) {
    stop();
    if (period.count() <= 0 || !provider_) return;
    timer_ = belle_sip_main_loop_create_timeout(
        mainLoopOf(provider_),
        [](void* self, unsigned int) {
            static_cast<KeepAlive*>(self)->send();
            return BELLE_SIP_CONTINUE_WITHOUT_CATCHUP;
        },
        this, static_cast<unsigned>(period.count()), "keep-alive to the PBX");
}

// A datagram goes straight out, to a peer whose address is known by now.
// Over TCP belle-sip sends it itself, between messages (it knows whether one
// is half sent); no listener takes anyone else's connection there, so all its
// channels are the accounts'.
void KeepAlive::send() {
    bool overTcp = false;
    for (belle_sip_channel_t* channel : accountChannels(core_, provider_)) {
        if (belle_sip_channel_is_reliable(channel)) {
            overTcp = true;
        } else if (belle_sip_channel_get_peer(channel)) {
            belle_sip_channel_send(channel, kPing, std::strlen(kPing));
        }
    }
    if (overTcp) belle_sip_listening_point_send_keep_alive(belle_sip_provider_get_listening_point(provider_, "TCP"));
}

}  // namespace telvox_core::engine
