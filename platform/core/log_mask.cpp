/*
 * Replaces secret values in URLs, headers, cookies and JSON with one fixed mask and keeps the text
 * around them readable. isSecretName() decides for query parameters, JSON keys and headers without
 * a rule of their own, while cookie values are masked whatever their name. maskUrl() locates the
 * user information with userInfoEnd() and hands the query to maskQuery(); maskHeader() picks the
 * rule by header name. No state is kept between calls.
 */
#include "platform/core/log_mask.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/core/ascii_text.h"

namespace platform {
namespace {

// Makes spellings comparable: "api_key", "Api-Key" and "apiKey" all become "apikey".
std::string normalisedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '_' || c == '-') continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

bool sameHeaderName(std::string_view a, std::string_view b) { return normalisedName(a) == normalisedName(b); }

// The blanks around the parts of a header's value.
constexpr std::string_view headerBlanks = " \t";

// "name=value" with the value masked; text without "=" is kept (a cookie
// attribute such as HttpOnly).
std::string maskedPair(std::string_view pair) {
    // The first "=" counts, so a value that contains "=" itself is masked whole.
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) return std::string(pair);
    return std::string(pair.substr(0, equals + 1)) + std::string(masked);
}

std::string maskQuery(std::string_view query) {
    std::string out;
    std::size_t start = 0;
    // Reaching the size is allowed, so empty parameters survive: "a=1&" comes out with its final
    // "&".
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view parameter = query.substr(start, end - start);
        const auto equals = parameter.find('=');
        const bool secret = equals != std::string_view::npos && isSecretName(parameter.substr(0, equals));
        out += secret ? maskedPair(parameter) : std::string(parameter);
        if (end == query.size()) break;
        out += '&';
        start = end + 1;
    }
    return out;
}

// Empty text counts as a port too, as in "host:/path".
bool isPort(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool isSecretName(std::string_view name) {
    // Found anywhere in the normalised name: "access_token" becomes "accesstoken", which contains
    // "token".
    static constexpr std::array<std::string_view, 9> parts = {
        "token", "password", "passwd", "secret", "cookie", "authorization", "apikey", "creds", "credential"};
    // These must match the whole name, because they also occur inside harmless words, as "pass"
    // does in "compass".
    static constexpr std::array<std::string_view, 4> whole = {"pwd", "pass", "ha1", "digest"};
    const std::string normal = normalisedName(name);
    for (auto part : parts) {
        if (normal.find(part) != std::string::npos) return true;
    }
    for (auto word : whole) {
        if (normal == word) return true;
    }
    return false;
}

// Gives the offset in `rest` of the "@" that ends the user information, or npos when there is
// none. In "bob:12/3@host" the authority stops at "bob:12", but the wider search finds the "@" at
// 8.
std::size_t userInfoEnd(std::string_view scheme, std::string_view rest, std::string_view authorityEnds) {
    // For these schemes the last "@" of the entire rest counts, whatever delimiters come before
    // it.
    if (equalsIgnoringCase(scheme, "amqp") || equalsIgnoringCase(scheme, "amqps")) return rest.rfind('@');
    // An IP literal that opens the authority has no user information before it.
    if (rest.starts_with('[')) return std::string_view::npos;
    const std::string_view authority = rest.substr(0, rest.find_first_of(authorityEnds));
    const auto colon = authority.find(':');
    if (colon != std::string_view::npos) {
        // A password of digits followed by "/" looks like a port and a path:
        // then the user information may still run past the "/", but not into
        // a query or fragment, where an "@" is more likely a value's.
        std::string_view reach = rest;
        // Anything but digits after the colon cannot be a port, so the reach then stays the entire
        // rest.
        if (isPort(authority.substr(colon + 1))) {
            std::string queryEnds(authorityEnds);
            std::erase(queryEnds, '/');
            reach = rest.substr(0, rest.find_first_of(queryEnds));
        }
        const auto last = reach.rfind('@');
        // An "@" before the colon, as in "bob@host:5060", is left to the plain search below.
        if (last != std::string_view::npos && last > colon) return last;
    }
    return authority.rfind('@');
}

std::string maskUrl(std::string_view url) {
    const auto colon = url.find(':');
    const bool hierarchical = colon != std::string_view::npos && url.substr(colon + 1, 2) == "//";
    const std::size_t authorityStart = hierarchical ? colon + 3 : (colon == std::string_view::npos ? 0 : colon + 1);
    const std::string_view authorityEnds = hierarchical ? "/?#" : ";?#";
    const std::string_view scheme = colon == std::string_view::npos ? std::string_view() : url.substr(0, colon);
    // An offset from authorityStart, and so also the length of the user information.
    const auto userInfoLength = userInfoEnd(scheme, url.substr(authorityStart), authorityEnds);

    std::string out(url.substr(0, authorityStart));
    std::size_t hostStart = authorityStart;
    if (userInfoLength != std::string_view::npos) {
        const std::string_view userInfo = url.substr(authorityStart, userInfoLength);
        const auto passwordStart = userInfo.find(':');
        // A SIP address keeps its user; other URLs keep nothing of theirs.
        if (hierarchical) {
            out += masked;
        } else if (passwordStart == std::string_view::npos) {
            out += userInfo;
        } else {
            // "sip:bob:pw@host" keeps "bob:" and loses "pw".
            out += std::string(userInfo.substr(0, passwordStart + 1)) + std::string(masked);
        }
        // Now at the "@", which is copied out together with the host.
        hostStart += userInfoLength;
    }
    // Searched from the host on, since the user information may itself contain these delimiters.
    auto authorityEnd = url.find_first_of(authorityEnds, hostStart);
    if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
    out += url.substr(hostStart, authorityEnd - hostStart);

    std::string_view rest = url.substr(authorityEnd);
    const auto question = rest.find('?');
    if (question == std::string_view::npos) return out + std::string(rest);
    out += rest.substr(0, question + 1);
    rest.remove_prefix(question + 1);
    const auto hash = rest.find('#');
    // Without a fragment `hash` is npos, and substr() takes everything that remains.
    out += maskQuery(rest.substr(0, hash));
    if (hash != std::string_view::npos) out += rest.substr(hash);
    return out;
}

std::string maskCookies(std::string_view cookies) {
    std::string out;
    std::size_t start = 0;
    while (start <= cookies.size()) {
        auto end = cookies.find(';', start);
        if (end == std::string_view::npos) end = cookies.size();
        const std::string_view cookie = trimmed(cookies.substr(start, end - start), headerBlanks);
        if (!cookie.empty()) {
            if (!out.empty()) out += "; ";
            // Without "=" nothing tells a name from a value, so the entire piece is masked.
            out += cookie.find('=') == std::string_view::npos ? std::string(masked) : maskedPair(cookie);
        }
        if (end == cookies.size()) break;
        start = end + 1;
    }
    return out;
}

std::string maskSetCookie(std::string_view setCookie) {
    const auto semicolon = setCookie.find(';');
    const std::string_view cookie = trimmed(setCookie.substr(0, semicolon), headerBlanks);
    std::string out = cookie.find('=') == std::string_view::npos ? std::string(masked) : maskedPair(cookie);
    // Attributes such as Path or Max-Age follow the first ";" and are kept as they came.
    if (semicolon != std::string_view::npos) out += setCookie.substr(semicolon);
    return out;
}

std::string maskHeader(std::string_view name, std::string_view value) {
    // These headers and the cookie ones come before the isSecretName() test, which matches their
    // names too and would mask the whole value.
    if (sameHeaderName(name, "Authorization") || sameHeaderName(name, "Proxy-Authorization")) {
        const std::string_view credentials = trimmed(value, headerBlanks);
        const auto space = credentials.find(' ');
        if (space == std::string_view::npos) return std::string(masked);
        // The scheme stays readable: "Bearer abc" keeps "Bearer ". A value without a space is
        // masked whole, as it may be the credentials alone.
        return std::string(credentials.substr(0, space + 1)) + std::string(masked);
    }
    if (sameHeaderName(name, "Cookie")) return maskCookies(value);
    if (sameHeaderName(name, "Set-Cookie")) return maskSetCookie(value);
    if (isSecretName(name)) return std::string(masked);
    return std::string(value);
}

nlohmann::ordered_json maskJson(const nlohmann::ordered_json& value) {
    if (value.is_array()) {
        auto out = nlohmann::ordered_json::array();
        for (const auto& item : value) out.push_back(maskJson(item));
        return out;
    }
    if (!value.is_object()) return value;
    auto out = nlohmann::ordered_json::object();
    for (const auto& [key, member] : value.items()) {
        // A secret key hides its whole value, nested objects and arrays included; null stays,
        // showing that no value was set.
        out[key] = isSecretName(key) && !member.is_null() ? nlohmann::ordered_json(masked) : maskJson(member);
    }
    return out;
}

std::string maskJsonText(std::string_view text) {
    // With exceptions turned off, malformed text gives a discarded value instead of a throw.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::string(text);
    // Written anew in compact form, so the original spacing is not preserved.
    return maskJson(json).dump();
}

}  // namespace platform
