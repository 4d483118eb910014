#pragma once

#include <stdexcept>

namespace telvox {

// The SIP core refused the binding's interface version at the handshake.
class UnsupportedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace telvox
