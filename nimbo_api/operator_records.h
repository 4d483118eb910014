#pragma once

// Operator-card command and call themes of distribution groups.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "nimbo_api/enums.h"
#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

// Body of POST /rmo/s112/redirect_command.
struct PushS112RedirectCommandRequest {
    PushS112RedirectCommandRequestFunction function = PushS112RedirectCommandRequestFunction::swaggerGeneratedUnknown;
    std::optional<std::string> from{};       // "sip:" + the caller's number + "@" + the contact's domain
    std::optional<std::string> sessionId{};  // the call's session identifier from its INVITE
    // The app never sets these four; they go out as null.
    Json scId{};
    Json utu{};
    Json encoding{};
    Json netid{};

    static PushS112RedirectCommandRequest fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const PushS112RedirectCommandRequest& a, const PushS112RedirectCommandRequest& b);
    std::size_t hashCode() const;
};

// Reply of the operator-card command; the app only prints it.
struct Errors {
    std::int64_t response = 0;
    std::string message{};
    Json errors{};
    Json data{};

    static Errors fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const Errors& a, const Errors& b);
    std::size_t hashCode() const;
};

// A call theme of a group. A theme built for creation has no id and no group;
// one read from JSON without them has 0.
struct Calltheme {
    std::optional<std::int64_t> id{};
    std::optional<std::int64_t> groupId{};
    std::string name{};
    std::string comment{};

    static Calltheme fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    // Themes are the same theme when their ids are equal, whatever their names:
    // the theme picker finds the selected theme again in a reloaded list this way.
    friend bool operator==(const Calltheme& a, const Calltheme& b) { return a.id == b.id; }
    std::size_t hashCode() const;
};

// Body of attaching a call theme to a call.
struct ConnectionIdRequest {
    std::optional<std::string> connectionId{};  // SIP Call-ID of the last distribution call

    static ConnectionIdRequest fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const ConnectionIdRequest&, const ConnectionIdRequest&) = default;
    std::size_t hashCode() const;
};

}  // namespace nimbo

template <>
struct std::hash<nimbo::PushS112RedirectCommandRequest> : nimbo::RecordHasher<nimbo::PushS112RedirectCommandRequest> {};
template <>
struct std::hash<nimbo::Errors> : nimbo::RecordHasher<nimbo::Errors> {};
template <>
struct std::hash<nimbo::Calltheme> : nimbo::RecordHasher<nimbo::Calltheme> {};
template <>
struct std::hash<nimbo::ConnectionIdRequest> : nimbo::RecordHasher<nimbo::ConnectionIdRequest> {};
