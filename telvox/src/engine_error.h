#pragma once

#include <stdexcept>

namespace telvox {

// The SIP engine could not do what was asked: it refused to start (an endpoint
// document it cannot use), it is not running, or the thread that talks to it
// has no library context. The message says which.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace telvox
