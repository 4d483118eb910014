#pragma once

#include "platform/error.h"

namespace telvox {

// The SIP engine could not do what was asked: it refused to start (an endpoint
// document it cannot use), it is not running, or the thread that talks to it
// has no library context. The message says which.
class EngineError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace telvox
