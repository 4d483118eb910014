#pragma once

// The SIP controller over the fake SIP core: the binding, the SIP worker and
// the controller are the real ones; the engine's operations are recorded
// (with their arguments, on the thread that called them) and answer what the
// fixture scripted. The window's documents are the shipped ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller_window.h"
#include "telvox/library_context.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_telvox_core/fake_core.h"

namespace corvala {

namespace fake = telvox_core::fake;

// The core's export name of a bound member.
inline std::string symbolOf(const std::string& member) {
    return "telvox_pjproject_binds_" + member;
}

class FakeCoreFixture : public ::testing::Test {
protected:
    explicit FakeCoreFixture(std::vector<platform::state::Override> overrides = {})
        : window(documentsIn(CORVALA_ASSET_DIR), std::move(overrides)) {
        using telvox_core::ObjectClass;
        fake::reset();
        fake::answerAlways(symbolOf("Endpoint_clientEndpoint_get"),
                           fake::object(fake::newObject(ObjectClass::Endpoint)));
        fake::answerAlways(symbolOf("Endpoint_audDevManager_get"),
                           fake::object(fake::newObject(ObjectClass::AudDevManager)));
        fake::answerAlways(symbolOf("Account_lookupAccount__Int"), fake::object(fake::newObject(ObjectClass::Account)));
        fake::answerAlways(symbolOf("Call_lookupCall__Int"), fake::object(fake::newObject(ObjectClass::Call)));
        fake::answerAlways(symbolOf("Endpoint_codecEnum2"),
                           fake::list<telvox_core::CodecInfo>({{"PCMA/8000/1", 0, ""}, {"speex/8000/1", 0, ""}}));
        // The engine starts when told to and says so, as the real one does.
        fake::onCall(symbolOf("Endpoint_init__String_String"),
                     [](const fake::Call&) { fake::events().endpointReady(); });
    }

    ~FakeCoreFixture() override {
        window.scope.reset();
        telvox::LibraryContext::close();
    }

    SipController& controller() { return window.controller(); }
    platform::state::Scope& scope() { return *window.scope; }

    void start() { test_support::awaitTask(controller().initSipCore()); }

    // Waits until the worker has run every task posted so far: it runs them
    // in order, so a re-INVITE posted last has run after all of them.
    void drainWorker() {
        const auto reinvites = [] { return fake::calls(symbolOf("Call_reinvite__CallOpParam")).size(); };
        const std::size_t before = reinvites();
        controller().reinvite(0, 0);
        ASSERT_TRUE(test_support::waitUntil([&] { return reinvites() > before; }));
    }

    // The last argument of each call of one engine operation, in call order.
    static std::vector<fake::Argument> lastArguments(const std::string& member) {
        std::vector<fake::Argument> arguments;
        for (const auto& call : fake::calls(symbolOf(member))) arguments.push_back(call.arguments.back());
        return arguments;
    }

    ControllerWindow window;
};

}  // namespace corvala
