#pragma once

#include "platform/core/error.h"

// The binding's errors.

namespace telvox {

// A native entry point that cannot be found by name.
class ArgumentError : public platform::Error {
public:
    using platform::Error::Error;
};

// The SIP core refused the binding's interface version at the handshake.
class UnsupportedError : public platform::Error {
public:
    using platform::Error::Error;
};

// Something used before the step that sets it up, such as a native call on a
// thread whose library context was never made.
class NotInitializedError : public platform::Error {
public:
    using platform::Error::Error;
};

// The SIP engine could not do what was asked: it refused to start (an endpoint
// document it cannot use), it is not running, or the thread that talks to it
// has no library context. The message says which.
class EngineError : public platform::Error {
public:
    using platform::Error::Error;
};

// Raised when something the SIP core handed over cannot be what it claims:
// an enumeration number outside its table, a null handle where an object is
// due. It signals a broken contract between binding and core, not a user
// error, so callers let it pass after releasing what they hold.
class StateError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace telvox
