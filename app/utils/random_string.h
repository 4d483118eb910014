#pragma once

#include <QString>

namespace utils {

// A 24-character identifier for chat messages: 16 random bytes from the
// system's cryptographic source, in URL-safe base64 with padding, so it
// always ends in "==".
QString randomString();

}  // namespace utils
