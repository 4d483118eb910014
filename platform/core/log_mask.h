#pragma once

// What may be logged of secrets: nothing. Every subsystem passes texts that
// can hold a password, a token, a digest, a cookie, an Authorization header
// or the user information of a URL through these helpers before it forms a
// log line.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

inline constexpr std::string_view masked = "***";

// Whether a field, parameter or header of this name holds a secret: names
// that contain "token", "password", "passwd", "secret", "cookie",
// "authorization", "apikey", "creds" or "credential", and the names "pwd",
// "pass", "ha1" and "digest"; letter case, "_" and "-" do not matter.
bool isSecretName(std::string_view name);

// A URL with its user information and the values of its secret query
// parameters masked: "https://ivanov:pw@pbx.example/a?token=x&page=2" gives
// "https://***@pbx.example/a?token=***&page=2". A URL without "//" (a SIP
// address) keeps its user and loses its password: "sip:101:pw@example"
// gives "sip:101:***@example".
std::string maskUrl(std::string_view url);

// Where a URL's user information ends: the position of the "@" that closes
// it in `rest`, which begins at the authority and runs to the end of the
// URL; npos when there is none. It follows the reader of the URL's scheme,
// so that whatever that reader takes for a password is inside:
// - "amqp" and "amqps": the event bus reads the user information up to the
//   URL's last "@", since the PBX writes passwords unescaped;
// - any other: the authority ends at one of `authorityEnds` ("/?#", or ";?#"
//   in a SIP address), but once it holds a ":" that does not begin a port,
//   the user information runs to the last "@" of the URL (a password that
//   holds such a character).
std::size_t userInfoEnd(std::string_view scheme, std::string_view rest, std::string_view authorityEnds);

// "a=1; b=2" (a Cookie header) gives "a=***; b=***".
std::string maskCookies(std::string_view cookies);
// "sid=abc; Path=/; HttpOnly" (a Set-Cookie header) gives "sid=***; Path=/; HttpOnly".
std::string maskSetCookie(std::string_view setCookie);

// A header's value as it may be logged: Authorization and
// Proxy-Authorization keep their scheme ("Bearer ***"), Cookie and
// Set-Cookie their names and attributes, other headers with a secret name
// are "***", and the rest stay as they are.
std::string maskHeader(std::string_view name, std::string_view value);

// A copy in which every member with a secret name holds "***" (null stays
// null), at any depth.
nlohmann::ordered_json maskJson(const nlohmann::ordered_json& value);

// A text that may be JSON: masked and written again when it is, returned
// unchanged when it is not.
std::string maskJsonText(std::string_view text);

}  // namespace platform
