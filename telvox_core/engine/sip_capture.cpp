/*
 * Picks the status line out of an incoming NOTIFY's body and keeps the latest one per Call-ID for
 * later lookup. received() reads the text with headerValue() and files the result through
 * keepLast(); lastSipfrag() searches the same store through find().
 */
#include "telvox_core/engine/sip_capture.h"

#include "platform/core/ascii_text.h"
#include "telvox_core/engine/texts.h"

namespace telvox_core::engine {

namespace {

// Enough for every call of a busy operator; older entries are the ones of
// calls that ended long ago.
constexpr size_t kMaxSipfrags = 128;
template <class Value>
using Store = std::deque<std::pair<std::string, Value>>;

// Holds at most one entry per key. A repeated key gets its new value in place without moving to
// the back, so entries leave in the order their keys first came: with a bound of 128, the 129th
// key drops the first.
template <class Value>
void keepLast(Store<Value>& store, std::string key, Value value, size_t bound) {
    for (auto& entry : store) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    store.emplace_back(std::move(key), std::move(value));
    if (store.size() > bound) store.pop_front();
}

template <class Value>
std::optional<Value> find(const Store<Value>& store, const std::string& key) {
    for (const auto& entry : store) {
        if (entry.first == key) return entry.second;
    }
    return std::nullopt;
}

}  // namespace

// The search starts after the first line break, so the request line is never taken for a header.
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
            // The colon must come right after the name: otherwise the compact form "i" would match
            // "Identity: x", which leaves "dentity: x" here.
            if (!rest.empty() && rest.front() == ':') return std::string(trimBlanks(rest.substr(1)));
        }
        pos = end;
    }
    return {};
}

void SipCapture::received(std::string text) {
    if (text.starts_with("NOTIFY ")) {
        const size_t body = text.find("\r\n\r\n");
        auto status = body == std::string::npos ? std::nullopt : statusLineOf(std::string_view(text).substr(body + 4));
        std::string callId = headerValue(text, "Call-ID", "i");
        // Without a status line or a Call-ID nothing is stored, and an earlier entry of the dialog
        // stays as it was.
        if (status && !callId.empty()) keepLast(sipfrags_, std::move(callId), std::move(*status), kMaxSipfrags);
    }
}

std::optional<StatusLine> SipCapture::lastSipfrag(const std::string& callId) const {
    return find(sipfrags_, callId);
}

}  // namespace telvox_core::engine
