#pragma once

#include "platform/error.h"

namespace telvox {

// Raised when something the SIP core handed over cannot be what it claims:
// an enumeration number outside its table, a null handle where an object is
// due. It signals a broken contract between binding and core, not a user
// error, so callers let it pass after releasing what they hold.
class StateError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace telvox
