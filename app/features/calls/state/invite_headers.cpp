#include "app/features/calls/state/invite_headers.h"

#include <QByteArray>
#include <QUrl>
#include <charconv>
#include <vector>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"

namespace corvala {
namespace {

// The PBX's headers are short; a longer line is no header the rules read, and
// reading the text line by line keeps the cost of any line linear.
constexpr std::size_t longestReadLine = 16 * 1024;
// How much of an unread line's header name the warning quotes.
constexpr std::size_t quotedNameLength = 64;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The lines of the text, without their ends (CR LF, LF or CR). Lines longer
// than longestReadLine are left out, each as an empty line so that the lines
// around it do not become neighbours.
struct Lines {
    std::vector<std::string_view> read;
    std::vector<std::string_view> unreadNames;
};

Lines linesOf(std::string_view text) {
    Lines lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (line.size() > longestReadLine) {
            lines.unreadNames.push_back(line.substr(0, std::min(line.find(':'), quotedNameLength)));
            lines.read.emplace_back();
        } else {
            lines.read.push_back(line);
        }
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The value of a header line named `name` ("X-Greeting:"): what follows the
// blanks after the colon, at least one blank and one character of value.
std::optional<std::string_view> headerValue(std::string_view line, std::string_view name) {
    if (!line.starts_with(name)) return std::nullopt;
    std::string_view rest = line.substr(name.size());
    if (rest.empty() || !isBlank(rest.front())) return std::nullopt;
    while (!rest.empty() && isBlank(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return std::nullopt;
    return rest;
}

// The text up to the last of the closing characters (at least one character
// in) that `follows` accepts what comes after.
template <typename Follows>
std::optional<std::string> upToLast(std::string_view text, std::string_view closing, Follows follows) {
    for (std::size_t close = text.find_last_of(closing); close != std::string_view::npos && close >= 1;
         close = text.find_last_of(closing, close - 1)) {
        if (follows(text.substr(close + 1))) return std::string(text.substr(0, close));
    }
    return std::nullopt;
}

const auto anything = [](std::string_view) { return true; };

// X-Greeting: the text between its quotes; the closing one ends the line or a blank follows it.
std::optional<std::string> greetingIn(std::string_view line) {
    const auto value = headerValue(line, "X-Greeting:");
    if (!value || value->front() != '"') return std::nullopt;
    return upToLast(value->substr(1), "\"", [](std::string_view after) { return after.empty() || isBlank(after.front()); });
}

// X-RefUrl: the address between "<" and the last ">".
std::optional<std::string> refUrlIn(std::string_view line) {
    const auto value = headerValue(line, "X-RefUrl:");
    if (!value || value->front() != '<') return std::nullopt;
    return upToLast(value->substr(1), ">", anything);
}

// "session_id=" anywhere in the line, up to the last ">", "|" or "&" after it.
std::optional<std::string> sessionIdIn(std::string_view line) {
    constexpr std::string_view parameter = "session_id=";
    const std::size_t at = line.find(parameter);
    if (at == std::string_view::npos) return std::nullopt;
    return upToLast(line.substr(at + parameter.size()), ">|&", anything);
}

template <typename Integer>
Integer headerNumber(std::string_view value, std::string_view header) {
    const auto first = value.find_first_not_of(" \t");
    const auto last = value.find_last_not_of(" \t");
    Integer number = 0;
    if (first != std::string_view::npos) {
        const char* end = value.data() + last + 1;
        const auto [stop, error] = std::from_chars(value.data() + first, end, number);
        if (error == std::errc() && stop == end) return number;
    }
    logging::appLog().warning("INVITE header " + std::string(header) + " is not a whole number: \"" +
                              logging::excerpt(value) + "\"; taken as 0");
    return 0;
}

// The queue block: its four headers on consecutive lines, in this order.
void readQueueBlock(const std::vector<std::string_view>& lines, InviteHeaders& headers) {
    constexpr std::string_view names[] = {"X-AftercallTime:", "X-AutobreakTime:", "X-CallGroupId:", "X-CallType:"};
    for (std::size_t first = 0; first + std::size(names) <= lines.size(); ++first) {
        std::optional<std::string_view> values[std::size(names)];
        bool whole = true;
        for (std::size_t i = 0; i < std::size(names) && whole; ++i) {
            values[i] = headerValue(lines[first + i], names[i]);
            whole = values[i].has_value();
        }
        if (!whole) continue;
        headers.afterCallTime = headerNumber<int>(*values[0], "X-AftercallTime");
        headers.autoBreakTime = headerNumber<int>(*values[1], "X-AutobreakTime");
        headers.groupAcdId = headerNumber<std::int64_t>(*values[2], "X-CallGroupId");
        headers.isAcd = *values[3] == "ACD";
        return;
    }
}

void replaceFirst(std::string& text, std::string_view placeholder, std::string_view value) {
    const auto at = text.find(placeholder);
    if (at == std::string::npos) return;
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromUtf8(value.data(), static_cast<int>(value.size())));
    text.replace(at, placeholder.size(), encoded.toStdString());
}

}  // namespace

InviteHeaders readInviteHeaders(std::string_view invite) {
    const Lines lines = linesOf(invite);
    InviteHeaders headers;
    for (const std::string_view line : lines.read) {
        if (!headers.greeting) headers.greeting = greetingIn(line);
        if (!headers.refUrl) headers.refUrl = refUrlIn(line);
        if (!headers.sessionId) headers.sessionId = sessionIdIn(line);
    }
    readQueueBlock(lines.read, headers);
    if (!lines.unreadNames.empty()) {
        std::string names;
        for (const std::string_view name : lines.unreadNames) names += (names.empty() ? "" : ", ") + std::string(name);
        logging::appLog().warning("INVITE lines longer than " + std::to_string(longestReadLine) +
                                  " bytes left unread: " + logging::excerpt(names));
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
    logging::appLog().warning("X-RefUrl " + logging::excerpt(refUrl) + " is not an http or https address; no invite panel");
    return std::nullopt;
}

}  // namespace corvala
