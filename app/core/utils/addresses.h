#pragma once

#include <QString>

// SIP addresses as users type and read them, and the identifiers and digests
// sent beside them.

namespace utils {

// What a user typed (a number, a user name, a full address) as a SIP URI in
// the given domain; an address that names its own domain keeps it.
QString toSipUri(const QString& text, const QString& domain);

// A SIP URI or a From/To header as a user should see it: the user part, with
// the own domain and the "sip:" scheme dropped. A call-back call of the PBX
// (user "__callback") shows the number from its quoted display name.
QString toGuiUri(const QString& text, const QString& domain);

// A 24-character identifier for chat messages: 16 random bytes from the
// system's cryptographic source, in URL-safe base64 with padding, so it
// always ends in "==".
QString randomString();

// The lower-case hexadecimal MD5 digest of the text's UTF-8 bytes, as the
// operator card's login form expects it.
QString generateMd5(const QString& text);

}  // namespace utils
