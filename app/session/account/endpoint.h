#pragma once

// Handles of the call-control state that the REST client reads.

#include <string>

#include "platform/state/declare.h"

namespace corvala {

// The PBX API's host ("pbx.example.com", "127.0.0.1:8443"): set by the sign-in
// screen, moved by a 307 reply.
inline const auto endpointProvider = platform::state::cell(std::string());

// The fingerprint sent with the sign-in and every token renewal: always empty.
inline const auto deviceInfoProvider = platform::state::derived([](platform::state::Ref&) { return std::string(); });

}  // namespace corvala
