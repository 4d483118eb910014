/*
 * Keeps a set of numeric addresses for each accepted entry and answers includes() from those sets
 * alone, never looking a name up on the spot. The constructor and the core's callbacks run
 * resolveNames(), which starts the lookups; their answers arrive in Host::resolved(), and take()
 * decides whether a set changes. The core's end comes in two steps: stopResolving() sets
 * coreGoing_ and cancels what is pending, then leaveCore() removes the callbacks and clears core_.
 */
#include "telvox_core/engine/trusted_hosts.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/core/host_name.h"
#include "telvox_core/engine/core_callbacks.h"
#include "telvox_core/engine/stack_channels.h"
#include "telvox_core/engine/log_tap.h"

namespace telvox_core::engine {

namespace {

std::string joined(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& address : addresses) text += (text.empty() ? "" : ", ") + address;
    return text;
}

}  // namespace

std::string plainAddress(std::string address) {
    constexpr std::string_view mapped = "::ffff:";
    if (address.starts_with(mapped) && address.find('.') != std::string::npos) address.erase(0, mapped.size());
    return address;
}

struct TrustedHosts::Host {
    std::string name;
    std::vector<std::string> addresses;
    belle_sip_resolver_context_t* resolving = nullptr;  // one reference held while it runs
    bool unresolved = false;                            // the last resolution found nothing

    // The resolver's answer for one host, with the Host passed as user data. It can run inside
    // belle_sip_stack_resolve_a itself, before `resolving` is set, hence the null test before the
    // reference is given back.
    static void resolved(void* self, belle_sip_resolver_results_t* results) {
        auto* host = static_cast<Host*>(self);
        if (host->resolving) belle_sip_object_unref(std::exchange(host->resolving, nullptr));
        std::vector<std::string> found;
        for (const addrinfo* it = belle_sip_resolver_results_get_addrinfos(results); it; it = it->ai_next) {
            char address[NI_MAXHOST];
            if (getnameinfo(it->ai_addr, it->ai_addrlen, address, sizeof address, nullptr, 0, NI_NUMERICHOST) == 0) {
                found.push_back(plainAddress(address));
            }
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        host->take(std::move(found));
    }

    // Logs only what changed: a flapping name does not fill the log.
    void take(std::vector<std::string> found) {
        if (found.empty()) {
            // The exchange returns the previous state, so a run of failures is logged at its first
            // one only. The addresses are left alone either way.
            if (!std::exchange(unresolved, true)) {
                LogTap::instance().write(2, "the trusted host " + name + " does not resolve; " +
                                                (addresses.empty() ? "it is not trusted until it does"
                                                                   : "its addresses stay trusted: " + joined(addresses)));
            }
            return;
        }
        // Cleared even when the addresses are the same, so that the next failure is logged again.
        unresolved = false;
        if (found == addresses) return;
        addresses = std::move(found);
        LogTap::instance().write(3, "the trusted host " + name + " is at " + joined(addresses));
    }
};

TrustedHosts::TrustedHosts(LinphoneCore* core, const std::vector<std::string>& entries)
    : core_(core), callbacks_(linphone_factory_create_core_cbs(linphone_factory_get())) {
    for (const std::string& entry : entries) {
        if (!platform::isHostNameOrAddress(entry)) {
            LogTap::instance().write(1, "the trusted host entry \"" + entry +
                                            "\" is refused: it is neither a host name nor an address (no port, "
                                            "brackets or scheme)");
            continue;
        }
        auto host = std::make_unique<Host>();
        host->name = entry;
        // A numeric entry has its address from the start and resolveNames() passes it over. It
        // takes the same plain form as the resolved ones, or includes() could not match it.
        if (platform::isNumericAddress(entry)) host->addresses = {plainAddress(entry)};
        // Held by pointer because a running lookup keeps the raw Host*, which has to stay where it
        // is until the answer comes or the lookup is cancelled.
        hosts_.push_back(std::move(host));
    }
    linphone_core_cbs_set_user_data(callbacks_, this);
    linphone_core_cbs_set_account_registration_state_changed(
        callbacks_, [](LinphoneCore* c, LinphoneAccount*, LinphoneRegistrationState state, const char*) {
            if (state == LinphoneRegistrationOk) CoreCallbacks::owner<TrustedHosts>(c)->resolveNames();
        });
    linphone_core_cbs_set_network_reachable(callbacks_, [](LinphoneCore* c, bool_t reachable) {
        if (reachable) CoreCallbacks::owner<TrustedHosts>(c)->resolveNames();
    });
    linphone_core_cbs_set_global_state_changed(callbacks_, [](LinphoneCore* c, LinphoneGlobalState state, const char*) {
        auto* self = CoreCallbacks::owner<TrustedHosts>(c);
        // Lookups are cancelled at Shutdown, while the stack is still there to cancel them; the
        // callbacks stay until Off, since that state is itself reported through them.
        if (state == LinphoneGlobalShutdown) self->stopResolving();
        if (state == LinphoneGlobalOff) self->leaveCore();
    });
    linphone_core_add_callbacks(core_, callbacks_);
    resolveNames();
}

TrustedHosts::~TrustedHosts() {
    // Both only while the core is still there: it cancels the resolutions
    // and drops the callbacks itself as it goes off.
    stopResolving();
    // Does nothing if the core went off first, as core_ is null by then. The removal comes before
    // the last reference to the callbacks is dropped.
    leaveCore();
    linphone_core_cbs_unref(callbacks_);
}

bool TrustedHosts::includes(const std::string& address) const {
    return std::any_of(hosts_.begin(), hosts_.end(), [&](const std::unique_ptr<Host>& host) {
        return std::find(host->addresses.begin(), host->addresses.end(), address) != host->addresses.end();
    });
}

void TrustedHosts::resolveNames() {
    // Once the core is shutting down, a late registration or network event must not start a lookup
    // that nobody would cancel.
    if (coreGoing_) return;
    auto* stack = belleSipStackOf(core_);
    for (const auto& host : hosts_) {
        // One lookup at a time for a host: events that come close together do not pile up, and
        // `resolving` holds a single context.
        if (host->resolving || platform::isNumericAddress(host->name)) continue;
        // The engine listens on IPv4 only: AAAA records could never match a
        // sender. Only the addresses count, not the port.
        constexpr int kAnyPort = 0;
        belle_sip_resolver_context_t* resolving =
            belle_sip_stack_resolve_a(stack, host->name.c_str(), kAnyPort, AF_INET, &Host::resolved, host.get());
        // None when it was answered at once (from the hosts file, or a failure).
        if (resolving) {
            // Our own reference keeps the context valid for a later cancel; resolved() or
            // stopResolving() gives it back, whichever comes first.
            belle_sip_object_ref(resolving);
            host->resolving = resolving;
        }
    }
}

// Final: coreGoing_ is never reset. A second call, from the destructor after a shutdown, finds
// nothing left to cancel.
void TrustedHosts::stopResolving() {
    coreGoing_ = true;
    for (const auto& host : hosts_) {
        if (!host->resolving) continue;
        belle_sip_resolver_context_cancel(host->resolving);
        belle_sip_object_unref(std::exchange(host->resolving, nullptr));
    }
}

void TrustedHosts::leaveCore() {
    if (!core_) return;
    linphone_core_remove_callbacks(std::exchange(core_, nullptr), callbacks_);
}

}  // namespace telvox_core::engine
