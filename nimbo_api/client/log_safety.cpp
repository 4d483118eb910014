#include "nimbo_api/client/log_safety.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/ascii_text.h"
#include "platform/core/log_mask.h"

namespace nimbo {

namespace {

bool endsUrl(char c) { return std::strchr("\"'<>", c) != nullptr || std::isspace(static_cast<unsigned char>(c)); }

// Where the URL that begins at `start` ends in the text. A backslash escapes
// the character after it, as in JSON text ("\/", "\"").
std::size_t urlEnd(std::string_view text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && !endsUrl(text[end])) end += text[end] == '\\' ? 2 : 1;
    return std::min(end, text.size());
}

// Length of the scheme separator at `at` ("://" or the JSON-escaped ":\/\/"), 0 when there is none.
std::size_t separatorAt(std::string_view text, std::size_t at) {
    for (std::string_view separator : {std::string_view("://"), std::string_view(":\\/\\/")}) {
        if (text.substr(at, separator.size()) == separator) return separator.size();
    }
    return 0;
}

bool inScheme(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'; }

// The scheme whose ":" stands at `colon`.
std::string_view schemeBefore(std::string_view text, std::size_t colon) {
    std::size_t start = colon;
    while (start > 0 && inScheme(text[start - 1])) --start;
    return text.substr(start, colon - start);
}

}  // namespace

std::string maskUrlCredentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1)) {
        const std::size_t separator = separatorAt(text, at);
        if (separator == 0) continue;
        const std::size_t authority = at + separator;
        const std::size_t end = urlEnd(text, authority);
        // In JSON text a "/" may come escaped, so a backslash ends the authority too.
        const std::size_t userInfo =
            platform::userInfoEnd(schemeBefore(text, at), text.substr(authority, end - authority), "/?#\\");
        if (userInfo != std::string_view::npos) {
            out.append(text.substr(copied, authority - copied));
            out += "***";
            copied = authority + userInfo;
        }
        at = end - 1;
    }
    out.append(text.substr(copied));
    return out;
}

bool bodyMayBeShown(std::string_view text) {
    const std::string lower = platform::asciiLower(text);
    return lower.find("password") == std::string::npos && lower.find("token") == std::string::npos;
}

}  // namespace nimbo
