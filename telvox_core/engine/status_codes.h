#pragma once

#include <cstdint>
#include <string>

namespace telvox_core::engine {

// The SIP status codes the core reports are the 56 of pjsip's table. Any
// other code is reported as the base code of its class (429 as 400), so that
// no event is lost to a receiver that only knows those 56; the reason text
// keeps the original phrase.
uint32_t reportedStatusCode(int code);
bool isKnownStatusCode(int code);
// RFC 3261's phrase for a code ("" when there is none).
std::string reasonPhrase(int code);

}  // namespace telvox_core::engine
