/*
 * Builds the message of a SIP registration failure from its code and reason.
 */
#include "app/core/exceptions/app_exceptions.h"

#include <utility>

namespace corvala {

// The base is initialized before the members, so the message copies reason before it is moved.
SipRegException::SipRegException(telvox::PjsipStatusCode code, std::string reason)
    : SipException("SipRegException(code: " + platform::enumText(code) + ", reason: " + reason + ")"),
      code_(code),
      reason_(std::move(reason)) {}

}  // namespace corvala
