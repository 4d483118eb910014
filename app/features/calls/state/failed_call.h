#pragma once

#include <optional>
#include <string>

#include "platform/state/declare.h"
#include "telvox/pjproject_binds/enums.h"

namespace corvala {

// An outgoing call that ended before it was answered, refused by the far
// side or the registrar: whom it was for and the status that ended it. The
// call rules set it as the call ends (a caller's own hang-up, 487, is no
// failure); the home page tells the user and clears it. UI thread.
struct FailedCall {
    std::string number;
    telvox::PjsipStatusCode code = telvox::PjsipStatusCode::pjsipScNull;

    friend bool operator==(const FailedCall&, const FailedCall&) = default;
};

inline const auto failedCallProvider = platform::state::cell(
    std::optional<FailedCall>(), {.notify = platform::state::Notify::always, .name = "failedCallProvider"});

}  // namespace corvala
