#pragma once

// Where the SIP controller hands the NOTIFY bodies of the subscriptions and
// the incoming MESSAGEs: each ends as state that screens watch (contact
// presence and line state, queue counters, chats, file transfers, pages of
// the account panel) or as the forced sign-out of a registration taken over
// elsewhere. Main thread only.

#include <QCoroTask>
#include <memory>
#include <optional>

#include "app/core/models/presence_records.h"
#include "platform/state/declare.h"
#include "telvox/pjproject_binds/account_records.h"

namespace corvala {

// What the handling asks of the app-state hub; the main window's scope gives
// the hub's own. Until then nobody has a presence and nothing signs out.
class SipEventsHub {
public:
    virtual ~SipEventsHub() = default;

    virtual std::optional<AppPresence> presence() const { return std::nullopt; }
    // Sets the first built-in presence (Online).
    virtual void setOnline() {}
    // The local sign-out.
    virtual QCoro::Task<> logout() { co_return; }
};

inline const auto sipEventsHubProvider = platform::state::derived(
    [](platform::state::Ref&) { return std::make_shared<SipEventsHub>(); }, {.name = "sipEventsHubProvider"});

// One NOTIFY of a subscription, dispatched by its event package. A body
// larger than notify_bodies::maxBodySize, or one that cannot be read, is
// logged in one line and changes nothing. Presence and line state go to the
// contact of the subscription's own address; a presence body that names
// someone else is logged and ignored.
void handleBuddyNotify(platform::state::Ref& ref, const telvox::BuddyInfo& buddy,
                       const telvox::OnBuddyNotifyParam& param);

// One incoming MESSAGE. One whose sender is not of the account's domain is
// dropped with a log line before anything reads it; of the others, an empty
// one ends the after-call work, text from a domain user goes to that
// contact's chat, a file-transfer offer to the transfers; anything else is
// dropped.
void handleInstantMessage(platform::state::Ref& ref, const telvox::OnInstantMessageParam& param);

}  // namespace corvala
