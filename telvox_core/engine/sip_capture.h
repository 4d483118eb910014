#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace telvox_core::engine {

// Keeps the text of received MESSAGE requests and transfer progress NOTIFYs
// as the stack parsed them (RequestGate hands each over before liblinphone
// reads it): liblinphone gives no access to a received request's text. The
// MESSAGEs are kept by the tag of their From header, the sipfrag status lines
// by Call-ID; a bounded number of each. Engine thread only.
class SipCapture {
public:
    // A received request's whole text; other methods than MESSAGE and NOTIFY are not kept.
    void received(std::string text);

    // The MESSAGE whose From tag is `fromTag`, or "": taken out, since it is
    // handed over once.
    std::string takeMessage(const std::string& fromTag);
    // The status line ("SIP/2.0 180 Ringing") of the last transfer progress
    // NOTIFY (message/sipfrag) received in the dialog with this Call-ID, or "".
    std::string lastSipfrag(const std::string& callId) const;

    // The value of a header in a message text (first occurrence, compact form
    // accepted), or "".
    static std::string headerValue(std::string_view message, std::string_view name, std::string_view compact);
    static std::string tagOf(std::string_view headerValue);

private:
    std::deque<std::pair<std::string, std::string>> messages_;
    std::deque<std::pair<std::string, std::string>> sipfrags_;
};

}  // namespace telvox_core::engine
