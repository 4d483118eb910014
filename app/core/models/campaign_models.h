#pragma once

// Where one outbound campaign stands.

#include <optional>
#include <string>
#include <variant>

#include "app/core/models/webview_messages.h"

namespace corvala::campaign {

// Started, waiting 1100 ms before the page hears of it.
struct Init {
    Campaign campaign;
    friend bool operator==(const Init&, const Init&) = default;
};
// Waiting for the page's next client.
struct Idle {
    Campaign campaign;
    friend bool operator==(const Idle&, const Idle&) = default;
};
// Calling a client; the call id arrives with the call's first event.
struct Calling {
    Campaign campaign;
    CampaignClientCall currentClient;
    std::optional<int> callId{};
    friend bool operator==(const Calling&, const Calling&) = default;
};
struct Finished {
    Campaign campaign;
    friend bool operator==(const Finished&, const Finished&) = default;
};

}  // namespace corvala::campaign

namespace corvala {

struct CampaignState : std::variant<campaign::Init, campaign::Idle, campaign::Calling, campaign::Finished> {
    using variant::variant;

    const Campaign& campaign() const;
    // The text form, as "CampaignState.idle(campaign: Campaign(id: 7, name: Renewals))".
    std::string toString() const;

    // One function per state.
    template <typename OnInit, typename OnIdle, typename OnCalling, typename OnFinished>
    auto map(OnInit onInit, OnIdle onIdle, OnCalling onCalling, OnFinished onFinished) const {
        struct Visitor {
            OnInit& init;
            OnIdle& idle;
            OnCalling& calling;
            OnFinished& finished;
            auto operator()(const campaign::Init& s) const { return init(s); }
            auto operator()(const campaign::Idle& s) const { return idle(s); }
            auto operator()(const campaign::Calling& s) const { return calling(s); }
            auto operator()(const campaign::Finished& s) const { return finished(s); }
        };
        return std::visit(Visitor{onInit, onIdle, onCalling, onFinished}, static_cast<const variant&>(*this));
    }

    friend bool operator==(const CampaignState& a, const CampaignState& b) {
        return static_cast<const variant&>(a) == static_cast<const variant&>(b);
    }
};

}  // namespace corvala
