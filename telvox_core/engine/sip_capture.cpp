#include "telvox_core/engine/sip_capture.h"

#include <cstdlib>

#include "platform/core/ascii_text.h"
#include "telvox_core/engine/texts.h"

namespace telvox_core::engine {

namespace {

// Enough for every call and chat of a busy operator; older entries are the
// ones of calls that ended long ago.
constexpr size_t kMaxKept = 128;
// A channel whose pending bytes grow past this is not carrying SIP we can parse.
constexpr size_t kMaxPending = 256 * 1024;

constexpr std::string_view kReceived = "]: received [";
constexpr std::string_view kFrom = " new bytes from [";

using Store = std::deque<std::pair<std::string, std::string>>;

// Keeps the first text per key: the request that opened a dialog, not its retransmissions.
void keepFirst(Store& store, std::string key, std::string text) {
    for (const auto& entry : store) {
        if (entry.first == key) return;
    }
    store.emplace_back(std::move(key), std::move(text));
    if (store.size() > kMaxKept) store.pop_front();
}

void keepLast(Store& store, std::string key, std::string text) {
    for (auto& entry : store) {
        if (entry.first == key) {
            entry.second = std::move(text);
            return;
        }
    }
    store.emplace_back(std::move(key), std::move(text));
    if (store.size() > kMaxKept) store.pop_front();
}

std::string find(const Store& store, const std::string& key) {
    for (const auto& entry : store) {
        if (entry.first == key) return entry.second;
    }
    return {};
}

}  // namespace

std::string SipCapture::headerValue(std::string_view message, std::string_view name, std::string_view compact) {
    size_t pos = message.find('\n');
    while (pos != std::string_view::npos && pos + 1 < message.size()) {
        const size_t start = pos + 1;
        size_t end = message.find('\n', start);
        std::string_view line = message.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (trimBlanks(line).empty()) break;  // end of the headers
        for (std::string_view candidate : {name, compact}) {
            if (candidate.empty() || !platform::startsWithIgnoringCase(line, candidate)) continue;
            std::string_view rest = trimBlanks(line.substr(candidate.size()));
            if (!rest.empty() && rest.front() == ':') return std::string(trimBlanks(rest.substr(1)));
        }
        pos = end;
    }
    return {};
}

std::string SipCapture::tagOf(std::string_view value) {
    size_t pos = 0;
    while ((pos = value.find(";", pos)) != std::string_view::npos) {
        std::string_view param = trimBlanks(value.substr(pos + 1));
        if (platform::startsWithIgnoringCase(param, "tag=")) {
            param.remove_prefix(4);
            return std::string(param.substr(0, param.find_first_of(";> \t")));
        }
        ++pos;
    }
    return {};
}

void SipCapture::feed(std::string_view record) {
    const size_t received = record.find(kReceived);
    if (received == std::string_view::npos || !record.starts_with("channel [")) return;
    const size_t from = record.find(kFrom, received);
    const size_t body = record.find(":\n", from == std::string_view::npos ? received : from);
    if (from == std::string_view::npos || body == std::string_view::npos) return;
    const std::string channel(record.substr(0, received));
    const bool datagram = record.substr(from + kFrom.size()).starts_with("UDP://");
    std::string_view chunk = record.substr(body + 2);

    std::lock_guard lock(mutex_);
    if (datagram) {
        // A datagram is one whole message; nothing carries over.
        std::string buffer(chunk);
        takeCompleteMessages(buffer);
        return;
    }
    std::string& buffer = pending_[channel];
    buffer.append(chunk);
    takeCompleteMessages(buffer);
    if (buffer.empty() || buffer.size() > kMaxPending) pending_.erase(channel);
}

void SipCapture::takeCompleteMessages(std::string& buffer) {
    for (;;) {
        const size_t start = buffer.find_first_not_of("\r\n");
        if (start == std::string::npos) {
            buffer.clear();
            return;
        }
        const size_t headersEnd = buffer.find("\r\n\r\n", start);
        if (headersEnd == std::string::npos) {
            buffer.erase(0, start);
            return;
        }
        std::string_view headers(buffer.data() + start, headersEnd + 2 - start);
        const std::string length = headerValue(headers, "Content-Length", "l");
        const size_t bodyLength = length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10);
        // Compared with what arrived, never added to a position: the length
        // comes from the network and may be anything.
        if (bodyLength > buffer.size() - (headersEnd + 4)) {
            buffer.erase(0, start);
            return;
        }
        const size_t end = headersEnd + 4 + bodyLength;
        keep(buffer.substr(start, end - start));
        buffer.erase(0, end);
    }
}

void SipCapture::keep(std::string text) {
    if (text.starts_with("MESSAGE ")) {
        std::string tag = tagOf(headerValue(text, "From", "f"));
        if (!tag.empty()) keepFirst(messages_, std::move(tag), std::move(text));
    } else if (text.starts_with("NOTIFY ")) {
        const size_t body = text.find("\r\n\r\n");
        if (body == std::string::npos || text.compare(body + 4, 8, "SIP/2.0 ") != 0) return;
        const size_t lineEnd = text.find_first_of("\r\n", body + 4);  // some agents end it with a bare LF
        std::string callId = headerValue(text, "Call-ID", "i");
        if (!callId.empty()) keepLast(sipfrags_, std::move(callId), text.substr(body + 4, lineEnd - body - 4));
    }
}

std::string SipCapture::lastSipfrag(const std::string& callId) const {
    std::lock_guard lock(mutex_);
    return find(sipfrags_, callId);
}

std::string SipCapture::message(const std::string& fromTag) const {
    std::lock_guard lock(mutex_);
    return find(messages_, fromTag);
}

}  // namespace telvox_core::engine
