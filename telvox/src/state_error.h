#pragma once

#include <stdexcept>

namespace telvox {

// Raised when something the SIP core handed over cannot be what it claims:
// an enumeration number outside its table, a null handle where an object is
// due. It signals a broken contract between binding and core, not a user
// error, so callers let it pass after releasing what they hold.
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace telvox
