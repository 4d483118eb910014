#pragma once

#include <stdexcept>

// The binding's errors.

namespace telvox {

// A native entry point that cannot be found by name.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The SIP core refused the binding's interface version at the handshake.
class UnsupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Something used before the step that sets it up, such as a native call on a
// thread whose library context was never made.
class NotInitializedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The SIP engine could not do what was asked: it refused to start (an endpoint
// document it cannot use), it is not running, or the thread that talks to it
// has no library context. The message says which.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when something the SIP core handed over cannot be what it claims:
// an enumeration number outside its table, a null handle where an object is
// due. It signals a broken contract between binding and core, not a user
// error, so callers let it pass after releasing what they hold.
class StateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace telvox
