/*
 * Rewrites URLs, headers, cookies and JSON so that secret values give way to a fixed mask while
 * names and structure stay readable. isSecretName() decides by name for query parameters, JSON
 * members and headers without a rule of their own. Cookie values and passwords in URLs are found
 * by their position instead, whatever they are called. The functions keep no state between calls,
 * and the masking ones build a new value.
 */
#include "app/logging/mask.h"

#include <array>

namespace logging {
namespace {

// Drops "_" and "-" and lowers ASCII letters, so "X-Api_Key" becomes "xapikey".
std::string normalisedName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c == '_' || c == '-') continue;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Ignores "_" and "-" as well as case: "SetCookie" equals "Set-Cookie".
bool equalsIgnoringCase(std::string_view a, std::string_view b) { return normalisedName(a) == normalisedName(b); }

// The result points into the caller's text and is valid only as long as that is.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "name=value" with the value masked; text without "=" is kept (a cookie
// attribute such as HttpOnly).
std::string maskedPair(std::string_view pair) {
    // The first "=" splits the pair, so in "a=b=c" all of "b=c" is masked.
    const auto equals = pair.find('=');
    if (equals == std::string_view::npos) return std::string(pair);
    return std::string(pair.substr(0, equals + 1)) + std::string(masked);
}

// Copies the separators, so empty parameters survive: "a=1&token=x&" keeps its last "&", and only
// the x is masked.
std::string maskQuery(std::string_view query) {
    std::string out;
    std::size_t start = 0;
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

}  // namespace

bool isSecretName(std::string_view name) {
    // Matched anywhere in the normalised name, so "access_token" is secret. Entries must be lower
    // case without "_" or "-", or they could never match.
    static constexpr std::array<std::string_view, 9> parts = {
        "token", "password", "passwd", "secret", "cookie", "authorization", "apikey", "creds", "credential"};
    // Too short to search for inside names: "pass" would also hit "compass". These must be the
    // whole normalised name.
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

std::string maskUrl(std::string_view url) {
    std::string out;
    const auto colon = url.find(':');
    // A colon in last place is fine, since substr() at size() gives an empty view and does not
    // throw.
    const bool hierarchical = colon != std::string_view::npos && url.substr(colon + 1, 2) == "//";
    const std::size_t authorityStart = hierarchical ? colon + 3 : (colon == std::string_view::npos ? 0 : colon + 1);
    auto authorityEnd = url.find_first_of(hierarchical ? "/?#" : ";?#", authorityStart);
    if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
    const std::string_view authority = url.substr(authorityStart, authorityEnd - authorityStart);

    out += url.substr(0, authorityStart);
    // The last "@" ends the user info, so a password that itself contains "@" is masked whole.
    const auto at = authority.rfind('@');
    if (at == std::string_view::npos) {
        out += authority;
    } else if (hierarchical) {
        out += std::string(masked) + std::string(authority.substr(at));
    } else {
        const std::string_view userInfo = authority.substr(0, at);
        const auto passwordStart = userInfo.find(':');
        out += passwordStart == std::string_view::npos
                   ? std::string(userInfo)
                   : std::string(userInfo.substr(0, passwordStart + 1)) + std::string(masked);
        out += authority.substr(at);
    }

    std::string_view rest = url.substr(authorityEnd);
    const auto question = rest.find('?');
    if (question == std::string_view::npos) return out + std::string(rest);
    out += rest.substr(0, question + 1);
    rest.remove_prefix(question + 1);
    const auto hash = rest.find('#');
    // Without a "#", hash is npos and substr() takes everything that is left.
    out += maskQuery(rest.substr(0, hash));
    if (hash != std::string_view::npos) out += rest.substr(hash);
    return out;
}

// Masks each value whatever its name, and a piece without "=" entirely. Empty pieces vanish and
// separators become "; ", so "a=1;;b" turns into "a=", mask, "; ", mask.
std::string maskCookies(std::string_view cookies) {
    std::string out;
    std::size_t start = 0;
    while (start <= cookies.size()) {
        auto end = cookies.find(';', start);
        if (end == std::string_view::npos) end = cookies.size();
        const std::string_view cookie = trimmed(cookies.substr(start, end - start));
        if (!cookie.empty()) {
            if (!out.empty()) out += "; ";
            out += cookie.find('=') == std::string_view::npos ? std::string(masked) : maskedPair(cookie);
        }
        if (end == cookies.size()) break;
        start = end + 1;
    }
    return out;
}

// Only the part before the first ";" is the cookie; the attributes after it are copied as they
// are, so "id=7; Path=/" keeps "id=" and "; Path=/".
std::string maskSetCookie(std::string_view setCookie) {
    const auto semicolon = setCookie.find(';');
    const std::string_view cookie = trimmed(setCookie.substr(0, semicolon));
    std::string out = cookie.find('=') == std::string_view::npos ? std::string(masked) : maskedPair(cookie);
    if (semicolon != std::string_view::npos) out += setCookie.substr(semicolon);
    return out;
}

std::string maskHeader(std::string_view name, std::string_view value) {
    // The specific headers must be tested before isSecretName(), which matches these names too and
    // would hide the scheme and the cookie names. "Basic abc" keeps "Basic ".
    if (equalsIgnoringCase(name, "Authorization") || equalsIgnoringCase(name, "Proxy-Authorization")) {
        const std::string_view credentials = trimmed(value);
        const auto space = credentials.find(' ');
        if (space == std::string_view::npos) return std::string(masked);
        return std::string(credentials.substr(0, space + 1)) + std::string(masked);
    }
    if (equalsIgnoringCase(name, "Cookie")) return maskCookies(value);
    if (equalsIgnoringCase(name, "Set-Cookie")) return maskSetCookie(value);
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
        // A secret member is replaced whole, even when it is an object or array; null stays,
        // showing that no value was there.
        out[key] = isSecretName(key) && !member.is_null() ? nlohmann::ordered_json(masked) : maskJson(member);
    }
    return out;
}

std::string maskJsonText(std::string_view text) {
    // With exceptions off, a syntax error gives a discarded value instead of a throw. Text that
    // does parse comes back compact, so its spacing may change.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) return std::string(text);
    return maskJson(json).dump();
}

}  // namespace logging
