// The real core through its C interface: the host's calls reach the engine and
// the engine's events come back through the host's callback queue, with
// handles of the same account and call objects.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/peer_files.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/telvox_core/loaded_core.h"

namespace sym = telvox_core::symbols;

namespace {

// The two state numbers the test looks for in what CallInfo_get_field_state returns; the states in
// between are recorded but not checked.
constexpr uint32_t kConfirmed = 5;
constexpr uint32_t kDisconnected = 6;

// What the callbacks leave behind for the test to check. A pointer to it goes into the proxy and
// comes back to endpointReady, onRegState and onCallState as the receiver. They run inside pump,
// on the test's own thread, so the fields need no lock.
struct Host {
    LoadedCore* core = nullptr;
    int ready = 0;
    std::vector<uint32_t> registrations;               // OnRegStateParam.code
    std::vector<std::pair<int32_t, uint32_t>> states;  // CallInfo.id, CallInfo.state
    std::vector<telvox_handle> callHandles;            // kept until the end, released then
    // The addresses of these two fields are what count; their values are not read.
    int accountWrapper = 0;                            // stand-ins for the host's wrappers
    int callWrapper = 0;
    std::vector<bool> wrappersFound;                   // per event: its object's wrapper came back
};

// Whether the handle an event hands over finds the wrapper the host registered for the object.
bool findsWrapper(LoadedCore& core, telvox_handle object, const int& wrapper) {
    // Compares addresses, so wrapper is taken by reference: a copy would have an address of its
    // own and never match.
    return core.get<sym::telvox_get_cached_hostvm_handle>()(object, nullptr) == &wrapper;
}

// Counts instead of setting a flag, so that the test can wait for exactly one readiness event
// after init.
uint8_t endpointReady(telvox_host_ref receiver) {
    ++static_cast<Host*>(receiver)->ready;
    return TELVOX_CALLBACK_OK;
}

// Runs when the queue is executed and owns the three handles it receives. The account handle has
// to be looked up before it is released, and the code read before param is. The account handle is
// the event's own, so releasing it leaves the one the test got from Account_make in place.
uint8_t onRegState(telvox_host_ref receiver, telvox_handle param, telvox_handle account, telvox_handle info) {
    auto* host = static_cast<Host*>(receiver);
    LoadedCore& core = *host->core;
    host->registrations.push_back(core.get<sym::telvox_pjproject_binds_OnRegStateParam_get_field_code>()(param));
    host->wrappersFound.push_back(findsWrapper(core, account, host->accountWrapper));
    core.get<sym::telvox_pjproject_binds_OnRegStateParam_release_handle>()(param);
    core.get<sym::telvox_pjproject_binds_Account_release_handle>()(account);
    core.get<sym::telvox_pjproject_binds_AccountInfo_release_handle>()(info);
    return TELVOX_CALLBACK_OK;
}

// Records id and state as a pair, so that the test can check both the order of states and that
// they belong to one call. The info handle is released here once read, while the call handle goes
// into callHandles for TearDown.
uint8_t onCallState(telvox_host_ref receiver, telvox_handle call, telvox_handle info) {
    auto* host = static_cast<Host*>(receiver);
    LoadedCore& core = *host->core;
    host->states.emplace_back(core.get<sym::telvox_pjproject_binds_CallInfo_get_field_id>()(info),
                              core.get<sym::telvox_pjproject_binds_CallInfo_get_field_state>()(info));
    host->wrappersFound.push_back(findsWrapper(core, call, host->callWrapper));
    host->callHandles.push_back(call);
    core.get<sym::telvox_pjproject_binds_CallInfo_release_handle>()(info);
    return TELVOX_CALLBACK_OK;
}

// One template serves the remaining callbacks: the number and types of the handles are deduced
// from the function pointer type each place in create_proxy asks for.
template <typename... Arguments>
uint8_t ignore(telvox_host_ref receiver, Arguments... handles) {
    // Every handle an event hands over belongs to the receiver; these go unread.
    (void)receiver;
    ((void)handles, ...);
    return TELVOX_CALLBACK_OK;
}

class CoreWithPeers : public testing::Test {
protected:
    // Runs once, before the first fixture is constructed, so the process is already in the
    // loopback network when the core member is created.
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the test does not go on with
        // a library that did not load.
        ASSERT_TRUE(core.loaded()) << dlerror();
        host.core = &core;
        // The structure carries its own size next to the version, and the core has to accept it
        // with 1 before the queue is made.
        const telvox_host_abi abi{TELVOX_CORE_ABI_VERSION, sizeof(telvox_host_abi), 100};
        ASSERT_EQ(core.get<sym::telvox_hostvm_dl_initialize>()(&abi), 1);
        context = core.get<sym::telvox_library_callbacks_queue_init>()(1);
        // The address of host travels with the functions and returns as their receiver. The
        // functions are matched by position: ready, registration state and call state come first,
        // and the rest are ignored.
        const telvox_handle proxy = core.get<sym::telvox_pjproject_binds_AppStateInterface_create_proxy>()(
            1, context, &host, endpointReady, onRegState, onCallState, ignore, ignore, ignore, ignore, ignore, ignore, ignore,
            ignore, ignore);
        core.get<sym::telvox_pjproject_binds_Endpoint_setAppState__AppStateInterface>()(context, proxy);
        // Gives up the test's own handle at once. The events the test waits for come after this,
        // so the callbacks do not depend on it.
        core.get<sym::telvox_pjproject_binds_AppStateInterface_release_handle>()(proxy);
    }

    // The call handles kept by onCallState go first, while the core is still in use. Stopping the
    // queue comes before the members are destroyed, because the callbacks write into host.
    void TearDown() override {
        for (telvox_handle call : host.callHandles) core.get<sym::telvox_pjproject_binds_Call_release_handle>()(call);
        core.get<sym::telvox_library_stop_callbacks>()(context);
    }

    telvox_handle text(const std::string& value) { return core.get<sym::telvox_std_string_create_handle>()(value.c_str()); }

    // Runs the queued callbacks on this thread until `done` holds; false after the safety time-out.
    template <typename Done>
    bool pump(Done done) {
        // The condition is tested before the first wait, so one that already holds returns true at
        // once. The deadline is looked at between waits and is not passed to the wait itself. A
        // wait that ends with another result than TELVOX_WAIT_HAS_INCOMING just goes round again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (core.get<sym::telvox_library_wait_for_callbacks>()(context) == TELVOX_WAIT_HAS_INCOMING) {
                core.get<sym::telvox_library_execute_callbacks>()(context);
            }
        }
        return true;
    }

    // Declared first and therefore destroyed last, after host and context.
    LoadedCore core{TELVOX_CORE_LIBRARY};
    Host host;
    int32_t context = 0;
};

TEST_F(CoreWithPeers, TheHostRegistersAndCallsThroughTheCore) {
    const std::string folder = test_support::makeTempFolder("core-peers");
    // Set before the endpoint is made, so that whatever reads HOME from then on gets the temporary
    // folder and not the home of the person running the test.
    setenv("HOME", folder.c_str(), 1);
    const telvox_handle endpoint = core.get<sym::telvox_pjproject_binds_Endpoint_make>()(context);
    const telvox_handle config = text(R"({"EpConfig": {"UaConfig": {"userAgent": "corvala-windows-0.1.0"},
        "LogConfig": {"level": 0}, "MedConfig": {"ecTailLen": 0}, "CoreConfig": {"audioDevices": "null"}}})");
    const telvox_handle path = text("/usr/bin/corvala");
    core.get<sym::telvox_pjproject_binds_Endpoint_init__String_String>()(endpoint, context, config, path);
    core.get<sym::telvox_std_string_release_handle>()(config);
    core.get<sym::telvox_std_string_release_handle>()(path);
    // The readiness event is the sign that init has finished; the account is made after it.
    ASSERT_TRUE(pump([&] { return host.ready == 1; }));

    test_support::Kamailio registrar("registrar.cfg", {{"PASSWORD", "s3cret"}});
    const telvox_handle account = core.get<sym::telvox_pjproject_binds_Account_make>()(context);
    // The wrapper has to be registered before the next pump, because onRegState looks it up while
    // the registration event is handled.
    core.get<sym::telvox_cache_hostvm_handle>()(account, context, &host.accountWrapper);
    // The registrar's address is known only at run time, so it is spliced in between raw string
    // pieces, once as the registrar and once as the proxy.
    const telvox_handle document = text(R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
        "AccountRegConfig": {"registrarUri": "sip:)" + registrar.address() + R"(", "timeoutSec": 300},
        "AccountSipConfig": {"proxies": ["sip:)" + registrar.address() + R"("],
            "authCreds": [{"scheme": "digest", "realm": "*", "username": "101", "dataType": 0, "data": "s3cret"}]},
        "AccountMediaConfig": {"TransportConfig": {"port": 0, "portRange": 0}}}})");
    core.get<sym::telvox_pjproject_binds_Account_configure__String>()(account, context, document);
    core.get<sym::telvox_std_string_release_handle>()(document);
    ASSERT_TRUE(pump([&] { return !host.registrations.empty(); }));
    // The first outcome has to be the success: a refusal followed by a good retry would fail here.
    EXPECT_EQ(host.registrations.front(), 200u);
    EXPECT_NE(core.get<sym::telvox_pjproject_binds_Account_isValid>()(account, context), 0);

    // The account then points at the called peer, as a change of transport would.
    test_support::RtpSink media;
    // This scenario hangs up by itself after the pause. The test does not hang up, so the
    // disconnect it waits for below has to come from the far end.
    test_support::Sipp peer(test_support::Sipp::Options("uas_answer_bye").pause(300).key("rtp_port", std::to_string(media.port())));
    // Registration is switched off here and the proxy is the sipp peer, so the call's INVITE goes
    // to that peer and not to the registrar.
    const telvox_handle direct = text(R"({"AccountConfig": {"idUri": "sip:101@127.0.0.1",
        "AccountRegConfig": {"registerOnAdd": false},
        "AccountSipConfig": {"proxies": ["sip:127.0.0.1:)" + std::to_string(peer.port()) + R"("]}}})");
    core.get<sym::telvox_pjproject_binds_Account_modifyConfig__String>()(account, context, direct);
    core.get<sym::telvox_std_string_release_handle>()(direct);
    const telvox_handle call = core.get<sym::telvox_pjproject_binds_Call_make__Account_Int_>()(context, account, nullptr);
    // Registered before the call is started, so that its very first state event already finds the
    // wrapper.
    core.get<sym::telvox_cache_hostvm_handle>()(call, context, &host.callWrapper);
    const telvox_handle uri = text("sip:102@127.0.0.1");
    const telvox_handle param = core.get<sym::telvox_pjproject_binds_Call_defaultCallOpParam_get>()(context);
    core.get<sym::telvox_pjproject_binds_Call_newCall__String_CallOpParam>()(call, context, uri, param);
    core.get<sym::telvox_std_string_release_handle>()(uri);
    core.get<sym::telvox_pjproject_binds_CallOpParam_release_handle>()(param);
    // Looks at the latest state, so the loop ends when the call is over and the whole history is
    // in states.
    ASSERT_TRUE(pump([&] { return !host.states.empty() && host.states.back().second == kDisconnected; }));

    const int32_t id = host.states.front().first;
    bool confirmed = false;
    for (const auto& [callId, state] : host.states) {
        EXPECT_EQ(callId, id) << "one call";
        confirmed = confirmed || state == kConfirmed;
    }
    EXPECT_TRUE(confirmed);
    // Covers the registration events and the call events together, since both callbacks append to
    // the same list.
    for (const bool found : host.wrappersFound) EXPECT_TRUE(found) << "an event names the object the host made";
    // The test still holds its own call handle and those in callHandles, yet the lookup by id must
    // give null: holding a handle does not keep an ended call findable.
    const telvox_handle ended = core.get<sym::telvox_pjproject_binds_Call_lookupCall__Int>()(context, id);
    EXPECT_EQ(ended, nullptr) << "an ended call is gone";
    // The check above does not stop the test, so a call that was found against expectation is
    // still released here. In the expected case the argument is null.
    core.get<sym::telvox_pjproject_binds_Call_release_handle>()(ended);
    core.get<sym::telvox_pjproject_binds_Call_release_handle>()(call);
    core.get<sym::telvox_pjproject_binds_Account_release_handle>()(account);
    core.get<sym::telvox_pjproject_binds_Endpoint_release_handle>()(endpoint);
    EXPECT_TRUE(peer.passed()) << peer.output();
    test_support::removeTempFolder(folder);
}

}  // namespace
