/*
 * Answers every question about status codes from one constant table of codes and phrases, searched
 * from the front. The mapping of unlisted codes relies on the table holding the base code of each
 * class from 100 to 600, so that its result is a listed code too.
 */
#include "telvox_core/engine/status_codes.h"

#include <algorithm>
#include <array>
#include <utility>

namespace telvox_core::engine {

namespace {

// The size is written out: a row too many does not compile, while a row too few leaves a last
// entry with code 0 and a null phrase. The entry for 0 makes "no code" a known one.
constexpr std::array<std::pair<int, const char*>, 56> kCodes = {{
    {0, ""}, {100, "Trying"}, {180, "Ringing"}, {181, "Call Is Being Forwarded"}, {182, "Queued"},
    {183, "Session Progress"}, {200, "OK"}, {202, "Accepted"}, {300, "Multiple Choices"},
    {301, "Moved Permanently"}, {302, "Moved Temporarily"}, {305, "Use Proxy"}, {380, "Alternative Service"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"},
    {405, "Method Not Allowed"}, {406, "Not Acceptable"}, {407, "Proxy Authentication Required"},
    {408, "Request Timeout"}, {410, "Gone"}, {413, "Request Entity Too Large"}, {414, "Request-URI Too Long"},
    {415, "Unsupported Media Type"}, {416, "Unsupported URI Scheme"}, {420, "Bad Extension"},
    {421, "Extension Required"}, {422, "Session Interval Too Small"}, {423, "Interval Too Brief"},
    {480, "Temporarily Unavailable"}, {481, "Call/Transaction Does Not Exist"}, {482, "Loop Detected"},
    {483, "Too Many Hops"}, {484, "Address Incomplete"}, {485, "Ambiguous"}, {486, "Busy Here"},
    {487, "Request Terminated"}, {488, "Not Acceptable Here"}, {489, "Bad Event"}, {490, "Request Updated"},
    {491, "Request Pending"}, {493, "Undecipherable"}, {500, "Server Internal Error"}, {501, "Not Implemented"},
    {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Server Time-out"}, {505, "Version Not Supported"},
    {513, "Message Too Large"}, {580, "Precondition Failure"}, {600, "Busy Everywhere"}, {603, "Decline"},
    {604, "Does Not Exist Anywhere"}, {606, "Not Acceptable"},
}};

}  // namespace

bool isKnownStatusCode(int code) {
    return std::any_of(kCodes.begin(), kCodes.end(), [code](const auto& entry) { return entry.first == code; });
}

// Listed codes, 0 included, pass unchanged. Otherwise integer division drops the last two digits:
// 499 / 100 is 4, times 100 is 400. Codes outside 100 to 699, such as 700 or -1, become 500.
uint32_t reportedStatusCode(int code) {
    if (isKnownStatusCode(code)) return static_cast<uint32_t>(code);
    if (code >= 100 && code < 700) return static_cast<uint32_t>(code / 100 * 100);
    return 500;
}

// An empty result does not prove a code unknown, since 0 is listed with an empty phrase;
// isKnownStatusCode tells them apart.
std::string reasonPhrase(int code) {
    for (const auto& [known, phrase] : kCodes) {
        if (known == code) return phrase;
    }
    return {};
}

}  // namespace telvox_core::engine
