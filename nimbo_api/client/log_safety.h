#pragma once

#include <string>
#include <string_view>

namespace nimbo {

// Replaces the user information of every URL in `text` ("amqp://user:secret@host",
// also with JSON-escaped slashes) by "***", so that a broker address with its
// credentials can be logged.
std::string maskUrlCredentials(std::string_view text);

// A request or reply body may be logged only when it names neither a
// password nor a token, in any letter case.
bool bodyMayBeShown(std::string_view text);

}  // namespace nimbo
