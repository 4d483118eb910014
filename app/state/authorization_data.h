#pragma once

#include <memory>

#include "app/models/authorization_data.h"
#include "platform/state/declare.h"

namespace corvala {

// The signed-in session, null while nobody is signed in. A token renewal
// writes the new tokens into the record in place and tells nobody, so the
// record is held by pointer and a change means another record.
inline const auto authorizationDataProvider = platform::state::cell<std::shared_ptr<AuthorizationData>>(
    nullptr, {.notify = platform::state::Notify::whenChanged});

}  // namespace corvala
