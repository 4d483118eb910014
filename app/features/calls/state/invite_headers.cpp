#include "app/features/calls/state/invite_headers.h"

#include <QByteArray>
#include <QUrl>
#include <charconv>
#include <regex>

#include "app/core/logging/app_log.h"

namespace corvala {
namespace {

// libstdc++'s default matcher recurses once for each character a "+" takes,
// so a header line of some tens of kilobytes, which any caller may send,
// exhausted the stack; its breadth-first matcher (a GNU extension) recurses
// only as deep as the pattern.
std::regex pattern(const char* expression) {
    return std::regex(expression, std::regex::ECMAScript | std::regex_constants::__polynomial);
}

// "[^\r\n]" where a header's value is meant: received SIP text ends its lines
// with CRLF, and a value must not take the carriage return with it.
const std::regex queueBlock = pattern(
    "X-AftercallTime:\\s+([^\r\n]+)\\s+X-AutobreakTime:\\s+([^\r\n]+)\\s+X-CallGroupId:\\s+([^\r\n]+)\\s+"
    "X-CallType:\\s+([^\r\n]+)\\s");
const std::regex greetingHeader = pattern("X-Greeting:\\s+\"([^\r\n]+)\"\\s+");
const std::regex sessionIdParameter = pattern("session_id=([^\r\n]+)[>|&]");
const std::regex refUrlHeader = pattern("X-RefUrl:\\s+<([^\r\n]+)>");

std::optional<std::string> firstGroup(std::string_view text, const std::regex& expression) {
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_search(text.begin(), text.end(), match, expression)) return std::nullopt;
    return match.str(1);
}

template <typename Integer>
Integer headerNumber(const std::string& value, std::string_view header) {
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t");
    Integer number = 0;
    if (first != std::string::npos) {
        const char* end = value.data() + last + 1;
        const auto [stop, error] = std::from_chars(value.data() + first, end, number);
        if (error == std::errc() && stop == end) return number;
    }
    logging::appLog().warning("INVITE header " + std::string(header) + " is not a whole number: \"" + value +
                              "\"; taken as 0");
    return 0;
}

void replaceFirst(std::string& text, std::string_view placeholder, std::string_view value) {
    const auto at = text.find(placeholder);
    if (at == std::string::npos) return;
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromUtf8(value.data(), static_cast<int>(value.size())));
    text.replace(at, placeholder.size(), encoded.toStdString());
}

}  // namespace

InviteHeaders readInviteHeaders(std::string_view invite) {
    InviteHeaders headers{.greeting = firstGroup(invite, greetingHeader),
                          .sessionId = firstGroup(invite, sessionIdParameter),
                          .refUrl = firstGroup(invite, refUrlHeader)};
    std::match_results<std::string_view::const_iterator> queue;
    if (std::regex_search(invite.begin(), invite.end(), queue, queueBlock)) {
        headers.afterCallTime = headerNumber<int>(queue.str(1), "X-AftercallTime");
        headers.autoBreakTime = headerNumber<int>(queue.str(2), "X-AutobreakTime");
        headers.groupAcdId = headerNumber<std::int64_t>(queue.str(3), "X-CallGroupId");
        headers.isAcd = queue.str(4) == "ACD";
    }
    return headers;
}

std::optional<std::string> invitePanelAddress(std::string refUrl, std::string_view userName, std::string_view number) {
    replaceFirst(refUrl, "$name", userName);
    replaceFirst(refUrl, "$phone", number);
    const QUrl address(QString::fromStdString(refUrl), QUrl::TolerantMode);
    if (address.isValid() && (address.scheme() == "http" || address.scheme() == "https") && !address.host().isEmpty()) {
        return refUrl;
    }
    logging::appLog().warning("X-RefUrl " + refUrl + " is not an http or https address; no invite panel");
    return std::nullopt;
}

}  // namespace corvala
