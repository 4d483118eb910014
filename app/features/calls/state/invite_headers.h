#pragma once

// What the PBX says about an incoming call in the headers of its INVITE.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvala {

struct InviteHeaders {
    // From the queue block: X-AftercallTime, X-AutobreakTime, X-CallGroupId
    // and X-CallType, consecutive and in this order; all defaults otherwise.
    int afterCallTime = 0;
    int autoBreakTime = 0;
    std::int64_t groupAcdId = 0;
    bool isAcd = false;  // X-CallType is exactly "ACD"
    std::optional<std::string> greeting{};   // the quoted text of X-Greeting
    std::optional<std::string> sessionId{};  // the "session_id=" parameter anywhere in the text
    std::optional<std::string> refUrl{};     // the address between <> of X-RefUrl

    friend bool operator==(const InviteHeaders&, const InviteHeaders&) = default;
};

// Reads the headers from the INVITE's text as received. A number that is not
// a decimal integer reads as 0 and is logged as a warning.
InviteHeaders readInviteHeaders(std::string_view invite);

// The invite panel's address for an X-RefUrl: its first "$name" replaced by
// the user name and its first "$phone" by the caller's number, both
// percent-encoded. Absent (and logged) unless it is an http or https address.
std::optional<std::string> invitePanelAddress(std::string refUrl, std::string_view userName, std::string_view number);

}  // namespace corvala
