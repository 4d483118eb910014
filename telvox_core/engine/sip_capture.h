#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "telvox_core/engine/status_line.h"

namespace telvox_core::engine {

// Keeps the status lines of transfer progress NOTIFYs as the stack parsed
// them (RequestGate hands over the NOTIFYs of a dialog before liblinphone
// reads them): liblinphone gives no access to a received request's text.
// They are kept by Call-ID, a bounded number. Engine thread only.
class SipCapture {
public:
    // A received request's whole text; other methods than NOTIFY are not kept.
    void received(std::string text);

    // The status line of the last transfer progress NOTIFY (message/sipfrag)
    // received in the dialog with this Call-ID, if any.
    std::optional<StatusLine> lastSipfrag(const std::string& callId) const;

    // The value of a header in a message text (first occurrence, compact form
    // accepted), or "".
    static std::string headerValue(std::string_view message, std::string_view name, std::string_view compact);

private:
    std::deque<std::pair<std::string, StatusLine>> sipfrags_;
};

}  // namespace telvox_core::engine
