#pragma once

#include "platform/error.h"

namespace telvox {

// The SIP core refused the binding's interface version at the handshake.
class UnsupportedError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace telvox
