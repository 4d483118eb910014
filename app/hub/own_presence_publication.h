#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/models/presence_records.h"
#include "app/features/web_panels/state/page_messages.h"
#include "platform/scheduler.h"
#include "platform/state/ref.h"
#include "telvox/pjproject_binds/account_records.h"

namespace corvala {

// Takes each change of the own presence to the wire: the SIP account gets it
// as a PUBLISH whose note is the presence word, and an operator's account
// page gets a message. After "op_alerting" turned into "op_break" the same
// presence goes out once more 500 ms later, unless another change went out
// first. Main thread only.
class OwnPresencePublication {
public:
    static constexpr platform::Duration repeatAfterBreak{500};

    OwnPresencePublication(platform::state::Ref& ref, std::function<void(const telvox::PresenceStatus&)> publish);

    // No presence (signed out) drops a pending repeat.
    void presenceChanged(const std::optional<AppPresence>& previous, const std::optional<AppPresence>& next);

private:
    void tellAccountPage(const AppPresence& next);

    platform::state::Ref& ref_;
    std::function<void(const telvox::PresenceStatus&)> publish_;
    platform::TimerHandle repeat_;
};

}  // namespace corvala
