#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace telvox_core::engine {

// Keeps the text of received MESSAGE requests and transfer progress NOTIFYs
// exactly as they came off the wire. liblinphone gives no access to a
// received request's raw text, but belle-sip logs every received chunk
// ("channel [p]: received [n] new bytes from [UDP://host:port]:" followed by
// the bytes); this class reassembles those chunks per channel (a TCP message
// may come in several) and keeps the MESSAGEs by the tag of their From header.
// belle-sip logs at most 7000 bytes of a read and stops logging a channel at
// the first bytes that are not text in the current locale: what it no longer
// logs is not kept (an INVITE's text comes from the parsed request instead).
class SipCapture {
public:
    // Feeds one belle-sip log record; records that are not received chunks are ignored.
    void feed(std::string_view record);

    // The MESSAGE whose From tag is `fromTag`, or "".
    std::string message(const std::string& fromTag) const;
    // The status line ("SIP/2.0 180 Ringing") of the last transfer progress
    // NOTIFY (message/sipfrag) received in the dialog with this Call-ID, or "".
    std::string lastSipfrag(const std::string& callId) const;

    // The value of a header in a message text (first occurrence, compact form
    // accepted), or "".
    static std::string headerValue(std::string_view message, std::string_view name, std::string_view compact);
    static std::string tagOf(std::string_view headerValue);

private:
    void takeCompleteMessages(std::string& buffer);
    void keep(std::string text);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> pending_;  // per channel: bytes of an unfinished message
    std::deque<std::pair<std::string, std::string>> messages_;
    std::deque<std::pair<std::string, std::string>> sipfrags_;
};

}  // namespace telvox_core::engine
