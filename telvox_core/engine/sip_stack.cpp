#include "telvox_core/engine/sip_stack.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "telvox_core/engine/channel_sweep.h"
#include "telvox_core/engine/host_display.h"
#include "telvox_core/engine/keep_alive.h"
#include "telvox_core/engine/stack_channels.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/null_sound_card.h"
#include "telvox_core/engine/request_origin.h"
#include "telvox_core/engine/sip_grammars.h"
#include "telvox_core/engine/udp_socket.h"

namespace telvox_core::engine {

namespace {

void configure(LinphoneConfig* config) {
    // Nothing stored on disk: liblinphone's database lives in memory only.
    // (Its "null" switch for running without one crashes on the first chat message.)
    linphone_config_set_string(config, "storage", "uri", ":memory:");
    // The core decides itself whether the network is up; in a network without a
    // default route it would give up after a few seconds.
    linphone_config_set_int(config, "sip", "auto_net_state_mon", 0);
    // Ringing and ring-back are ours; liblinphone's own tones stay silent.
    linphone_config_set_int(config, "sound", "tone_indications", 0);
    linphone_config_set_int(config, "misc", "tone_indications", 0);
    linphone_config_set_int(config, "sound", "disable_ringing", 1);
    // The keep-alive is KeepAlive's: belle-sip's own would go to every peer.
    linphone_config_set_int(config, "sip", "keepalive_period", 0);
    // An unanswered incoming call rings until the app or the caller ends it.
    linphone_config_set_int(config, "sip", "inc_timeout", 24 * 3600);
}

// UDP on the given port (LC_SIP_TRANSPORT_RANDOM: any; 0: none) and TCP, if
// at all, only over connections of its own (LC_SIP_TRANSPORT_DONTBIND).
void setTransports(LinphoneCore* core, int udpPort, bool tcp) {
    LinphoneTransports* transports = linphone_factory_create_transports(linphone_factory_get());
    linphone_transports_set_udp_port(transports, udpPort);
    linphone_transports_set_tcp_port(transports, tcp ? LC_SIP_TRANSPORT_DONTBIND : LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_tls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_transports_set_dtls_port(transports, LC_SIP_TRANSPORT_DISABLED);
    linphone_core_set_transports(core, transports);
    linphone_transports_unref(transports);
}

// pjsua2 writes a server's port after a colon ("10.0.0.53:5353"), belle-sip
// after the address in brackets ("[10.0.0.53]:5353").
void askNameservers(LinphoneCore* core, const std::vector<std::string>& servers) {
    std::vector<std::string> written;
    for (const std::string& server : servers) {
        const auto colon = server.find(':');
        const bool ipv4WithPort = colon != std::string::npos && server.find(':', colon + 1) == std::string::npos;
        written.push_back(ipv4WithPort ? "[" + server.substr(0, colon) + "]" + server.substr(colon) : server);
    }
    bctbx_list_t* list = nullptr;
    for (const std::string& server : written) list = bctbx_list_append(list, const_cast<char*>(server.c_str()));
    linphone_core_set_dns_servers(core, list);
    bctbx_list_free(list);
}

// A step of the stack's end, which may still throw on input it serves
// meanwhile; false when it did.
template <class F>
bool survive(F&& step) noexcept {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        LogTap::instance().write(1, std::string("the SIP stack threw as it stopped: ") + error.what());
    } catch (...) {
        LogTap::instance().write(1, "the SIP stack threw as it stopped");
    }
    return false;
}

}  // namespace

SipStack::SipStack(const EpConfig& config, const Options& options) : config_(config) {
    LinphoneFactory* factory = linphone_factory_get();
    // liblinphone joins file names to these folders without a separator.
    const std::string dir = folder_.path().string() + "/";
    linphone_factory_set_data_dir(factory, dir.c_str());
    linphone_factory_set_config_dir(factory, dir.c_str());
    linphone_factory_set_download_dir(factory, dir.c_str());
    // mediastreamer loads every plugin of the folder it is given, by default
    // the system's, whose Qt OpenGL display links Qt 5 into the process. The
    // core uses none: its video display is its own filter and its codecs are
    // built in. So its plugin folder is an empty one of its own.
    const std::filesystem::path plugins = folder_.path() / "media-plugins";
    std::filesystem::create_directory(plugins);
    linphone_factory_set_msplugins_dir(factory, plugins.c_str());

    // liblinphone reads most of its configuration while it makes the core
    // (not when the core starts), so the settings go in first.
    LinphoneConfig* settings = linphone_factory_create_config_from_string(factory, "");
    configure(settings);
    const bool nullAudio = config.audioDevices == "null";
    if (nullAudio) NullSoundCard::bypassDetection(true);
    core_ = linphone_factory_create_core_with_config_3(factory, settings, nullptr);
    if (nullAudio) NullSoundCard::bypassDetection(false);
    linphone_config_unref(settings);
    if (!core_) throw std::runtime_error("liblinphone could not create a core");
    if (nullAudio) NullSoundCard::install(mediaFactory());

    linphone_core_set_ring(core_, nullptr);
    linphone_core_set_ringback(core_, nullptr);
    linphone_core_set_media_resource_mode(core_, LinphoneSharedMediaResources);
    linphone_core_enable_ipv6(core_, FALSE);
    // Video flows only in calls that ask for it; its display is our own filter.
    HostDisplay::registerWith(mediaFactory());
    linphone_core_set_video_display_filter(core_, HostDisplay::kFilterName);
    linphone_core_enable_video_capture(core_, TRUE);
    linphone_core_enable_video_display(core_, TRUE);
    linphone_core_set_media_encryption(core_, LinphoneMediaEncryptionNone);
    linphone_core_enable_echo_cancellation(core_, config.ecTailLen > 0 ? TRUE : FALSE);
    linphone_core_set_max_calls(core_, static_cast<int>(config.maxCalls));
    // Random media ports: liblinphone's fixed defaults clash with any other
    // user of them (another engine in the process takes the other's video).
    linphone_core_set_audio_port(core_, -1);
    linphone_core_set_video_port(core_, -1);
    if (!config.stunServer.empty()) {
        LinphoneNatPolicy* nat = linphone_core_create_nat_policy(core_);
        linphone_nat_policy_set_stun_server(nat, config.stunServer.front().c_str());
        linphone_nat_policy_enable_stun(nat, TRUE);
        linphone_core_set_nat_policy(core_, nat);
        linphone_nat_policy_unref(nat);
    }

    if (!config.nameserver.empty()) askNameservers(core_, config.nameserver);

    udpPort_ = options.udpPort.value_or(config.sipPort < 0 ? LC_SIP_TRANSPORT_RANDOM : config.sipPort);
    listening_ = {.udp = options.transports.udp || !options.transports.tcp, .tcp = options.transports.tcp};
    setTransports(core_, listening_.udp ? udpPort_ : LC_SIP_TRANSPORT_DISABLED, listening_.tcp);
    // No call may have to open a grammar file: with the process's descriptors
    // used up, a grammar that cannot be read aborts it.
    loadSipGrammars();

    if (linphone_core_start(core_) != 0) {
        linphone_core_unref(core_);
        throw std::runtime_error("liblinphone could not start its core");
    }
    if (options.filter != RequestFilter::absent) {
        gate_ = std::make_unique<RequestGate>(core_, options.filter == RequestFilter::refusing, capture_,
                                              config.trustedHosts);
    }
    if (gate_ && gate_->attached()) {
        keepAlive_ = std::make_unique<KeepAlive>(core_, gate_->provider());
        if (const RequestOrigin* origin = gate_->origin()) {
            const auto isThePbxs = [origin](belle_sip_channel_t* channel) { return origin->speaksForThePbx(channel); };
            sweep_ = std::make_unique<ChannelSweep>(gate_->provider(), std::chrono::seconds(config.idleChannelSec), isThePbxs);
        }
    }
    settleListening();
    linphone_core_set_network_reachable(core_, TRUE);
    if (nullAudio) linphone_core_reload_sound_devices(core_);
    // Without a version the user agent is exactly the configured text.
    linphone_core_set_user_agent(core_, config.userAgent.c_str(), nullptr);
}

SipStack::~SipStack() {
    // Both live in the stack's loop, which runs until the core stops.
    sweep_.reset();
    keepAlive_.reset();
    if (core_ && !abandoned_) {
        abandoned_ = !survive([this] {
            linphone_core_stop_async(core_);
            // Unregistration and call clearing need a few turns; bounded so
            // that a silent server cannot hold up the shutdown.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (linphone_core_get_global_state(core_) != LinphoneGlobalOff &&
                   std::chrono::steady_clock::now() < deadline) {
                linphone_core_iterate(core_);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    if (core_) {
        // A core not off by now (a silent server, a stack that threw) stops
        // without waiting for the network, within a second.
        survive([this] { linphone_core_stop(core_); });
        // A stack that threw is not freed, nor the gate it still points to:
        // its loop no longer runs, and freeing it runs clean-ups that need
        // that loop (liblinphone then throws out of the core's destructor).
        // Its calls have ended and its ports are closed.
        if (abandoned_) {
            static_cast<void>(gate_.release());
        } else {
            linphone_core_unref(core_);
            gate_.reset();
        }
    }
}

_MSFactory* SipStack::mediaFactory() const {
    return linphone_core_get_ms_factory(core_);
}

int SipStack::listeningPort(const std::string& transport) const {
    LinphoneTransports* used = linphone_core_get_transports_used(core_);
    const int port = transport == "tcp" ? linphone_transports_get_tcp_port(used) : linphone_transports_get_udp_port(used);
    linphone_transports_unref(used);
    return std::max(port, 0);
}

void SipStack::listenFor(Transports used) {
    const Transports wanted{.udp = used.udp || !used.tcp, .tcp = used.tcp};
    if (wanted == listening_) return;
    // The watch goes before the socket it watches may close.
    if (sweep_) sweep_->watch(-1);
    listening_ = wanted;
    setTransports(core_, wanted.udp ? udpPort_ : LC_SIP_TRANSPORT_DISABLED, wanted.tcp);
    settleListening();
    LogTap::instance().write(3, std::string("SIP listens on ") + (wanted.udp ? "UDP port " + std::to_string(udpPort_) : "no UDP port") +
                                    (wanted.tcp ? ", over TCP on its own connections only" : ""));
}

// A stack that threw is not freed and may keep the port it listened on:
// another port stands in for one that is taken.
void SipStack::settleListening() {
    if (!listening_.udp) return;
    if (listeningPort("udp") == 0) setTransports(core_, LC_SIP_TRANSPORT_RANDOM, listening_.tcp);
    udpPort_ = listeningPort("udp");
    const int socket = udpSocketOn(udpPort_);
    const int granted = socket < 0 ? 0 : widenReceiveBuffer(socket, config_.receiveBufferBytes);
    LogTap::instance().write(3, "SIP on UDP port " + std::to_string(udpPort_) + " with a receive buffer of " +
                                    std::to_string(granted) + " bytes");
    if (granted < config_.receiveBufferBytes) {
        LogTap::instance().write(1, "the kernel granted the SIP socket a receive buffer of " + std::to_string(granted) +
                                        " bytes of the " + std::to_string(config_.receiveBufferBytes) +
                                        " asked (net.core.rmem_max caps it): a longer burst of datagrams is dropped");
    }
    if (sweep_) sweep_->watch(socket);
}

void SipStack::takeMessagesWith(std::function<void(belle_sip_request_t*)> take) {
    if (gate_) gate_->takeMessagesWith(std::move(take));
}

void SipStack::setKeepAlive(std::chrono::milliseconds period) {
    if (keepAlive_) keepAlive_->setPeriod(period);
}

void SipStack::setTimerT1(std::chrono::milliseconds t1) {
    auto* stack = belleSipStackOf(core_);
    belle_sip_timer_config_t timers = *belle_sip_stack_get_timer_config(stack);
    timers.T1 = static_cast<int>(t1.count());
    belle_sip_stack_set_timer_config(stack, &timers);
}

}  // namespace telvox_core::engine
