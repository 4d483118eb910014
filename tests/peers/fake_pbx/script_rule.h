#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "request.h"

namespace peers::fake_pbx {

// How a reply's body goes out.
struct Delivery {
    long long padTo = 0;  // spaces added up to this many bytes (JSON stays valid)
    int trickleMs = 0;    // one byte at a time, with this pause before each
    // Without a Content-Length. cpp-httplib compresses a chunked JSON reply
    // for a client that accepts gzip, so a test that counts the bytes of such
    // a reply gives it another content type.
    bool chunked = false;

    bool streamed() const { return padTo > 0 || trickleMs > 0 || chunked; }
    friend bool operator==(const Delivery&, const Delivery&) = default;
};

// A test's override of how the fake answers the requests it matches. Without
// a status and a body the normal reply goes out, with the rule's headers added
// and after its delay; with either, the rule's reply replaces the normal one.
struct ScriptRule {
    std::string method;               // "" matches every method
    std::string path;                 // exact path, or a prefix when it ends with "*"
    std::optional<int> status;        // 200 when only a body is given
    Pairs headers;                    // added to the reply: Set-Cookie, Location, Content-Type
    std::optional<std::string> body;  // sent as application/json unless a Content-Type header is given
    int delayMs = 0;                  // wait before answering
    bool stall = false;               // answer only when released, or never if the fake stops first
    int times = 0;                    // how many requests the rule serves; 0 for every one
    Delivery delivery;                // of the rule's reply or the normal one

    bool matches(const Request& request) const;
    bool replacesReply() const { return status.has_value() || body.has_value(); }

    // The normal reply to `path`, padded to a megabyte and trickled a byte
    // every 20 ms, with a content type the fake does not compress.
    static ScriptRule trickling(std::string path);

    nlohmann::ordered_json toJson() const;
    static ScriptRule fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
    friend bool operator==(const ScriptRule&, const ScriptRule&) = default;
};

}  // namespace peers::fake_pbx
