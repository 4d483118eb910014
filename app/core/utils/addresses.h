#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// SIP addresses as users dial and read them, and the identifiers and digests
// sent beside them.

namespace utils {

// Who chose what is dialled: the user (typed it, or picked a call the user
// placed before), or something outside the user's hands (the account page,
// the event bus, a child window, the PBX's history or directory).
enum class DialOrigin { user, outside };

// The address a call goes to, or why it goes nowhere.
struct DialAddress {
    std::string uri;      // "sip:<user>@<host>"; empty when refused
    std::string refusal;  // why not, for the log; empty when taken

    bool accepted() const { return refusal.empty(); }
};

// The one builder of the SIP addresses the program makes for users (dialled
// numbers, chat and file-transfer targets, subscriptions, the operator card's
// caller): "<user>@<host>", or none when the user part is empty, longer than
// kMaxUserBytes or holds anything but letters, digits and + * # . _ - (a ";",
// "?", ">" or "@" would add parameters, headers or a second address). The
// host is the caller's to vouch for.
inline constexpr std::size_t kMaxUserBytes = 128;
std::optional<std::string> userAddress(std::string_view user, std::string_view host);

// The one rule by which a dialled text becomes the address of a call:
//   "101", "101@" and "sip:101"       -> sip:101@<domain>
//   "101@<domain>", "sip:101@<domain>" -> sip:101@<domain>
//   "101@host", "sip:101@host"        -> sip:101@host, for the user only:
//                                        an outside number stays in the domain
// Blanks around the text are dropped. The user part is one userAddress
// takes, and a host is a bare name: a port, URI parameters, headers, a
// display name or any other character would steer the call, so such a text
// is refused, as is an empty one.
DialAddress dialAddress(std::string_view text, std::string_view domain, DialOrigin origin);

// A SIP URI or a From/To header as a user should see it: the user part when
// the address is in the given domain (its host is the domain, nothing more),
// else user@host as written; the "sip:" scheme and a display name dropped.
// A text that is no URI or header (anything but a display name before the
// angle brackets, a second pair after them) is shown whole but for a leading
// "sip:". A call-back call of the PBX (user "__callback") shows the number from its
// quoted display name.
QString toGuiUri(const QString& text, const QString& domain);

// Whether a SIP URI or a From/To header names an address in the domain (its
// host is the domain, nothing more), whatever its display name says.
bool inDomain(const QString& text, const QString& domain);

// A 24-character identifier for chat messages: 16 random bytes from the
// system's cryptographic source, in URL-safe base64 with padding, so it
// always ends in "==".
QString randomString();

// The lower-case hexadecimal MD5 digest of the text's UTF-8 bytes, as the
// operator card's login form expects it.
QString generateMd5(const QString& text);

}  // namespace utils
