#pragma once

// A stand-in for the app-state hub in the SIP controller's tests and
// benchmarks. Its call rules only keep the books: a call's id joins
// callIdsProvider at its first callback, its CallState follows the engine's
// state (incoming when the far end placed it) and returns to the initial
// value when the call ends. The presence is whatever the test sets.

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "app/features/calls/state/calls.h"
#include "app/services/sip/call_state_hub.h"
#include "platform/state/state.h"

namespace corvala {

class BookkeepingHub final : public CallStateHub {
public:
    explicit BookkeepingHub(platform::state::Ref& ref) : ref_(ref) {}

    // The hub of a scope whose callStateHubProvider it replaces.
    static platform::state::Override in(std::shared_ptr<BookkeepingHub>& made) {
        return callStateHubProvider.overrideWith([&made](platform::state::Ref& ref) -> std::shared_ptr<CallStateHub> {
            made = std::make_shared<BookkeepingHub>(ref);
            return made;
        });
    }

    std::optional<AppPresence> presence() const override { return presence_; }

    void callStateChanged(const std::shared_ptr<telvox::Call>&, const telvox::CallInfo& info) override {
        using enum telvox::PjsipInvState;
        const int id = info.id;
        ref_.update(callIdsProvider, [id](std::vector<int> ids) {
            if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
            return ids;
        });
        CallState call = ref_.read(callStateProvider(id));
        if (info.state == pjsipInvStateDisconnected) {
            call = CallState{.callId = id};
        } else {
            if (call.state == pjsipInvStateDisconnected) {
                call.callType = info.role == telvox::PjsipRoleE::pjsipRoleUac ? CallType::out : CallType::inc;
            }
            call.state = info.state;
            call.code = info.lastStatusCode;
        }
        ref_.set(callStateProvider(id), call);
        changes.push_back(info);
    }

    std::optional<AppPresence> presence_;
    // Every change the rules were given, in order.
    std::vector<telvox::CallInfo> changes;

private:
    platform::state::Ref& ref_;
};

}  // namespace corvala
