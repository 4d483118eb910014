#pragma once

// The paged call history and the download of a call's recording.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

// The other party of a call.
struct Abonent {
    std::string caller{};
    std::string callerNumber{};
    std::string callerPosition{};
    std::optional<double> contactId{};
    // Directory of the entry: 1 domain address book, 2 personal book, 3 domain users.
    std::optional<double> contactType{};
    std::int64_t isPin = 0;

    static Abonent fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const Abonent&, const Abonent&) = default;
    std::size_t hashCode() const;
};

struct CallHistory_Direction_Item {
    std::string image{};
    std::string title{};  // the direction label, in the PBX's language

    static CallHistory_Direction_Item fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallHistory_Direction_Item&, const CallHistory_Direction_Item&) = default;
    std::size_t hashCode() const;
};

struct CallHistory_Record {
    std::optional<std::string> id{};  // none: the call has no recording to play
    std::optional<double> duration{};  // seconds

    static CallHistory_Record fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallHistory_Record&, const CallHistory_Record&) = default;
    std::size_t hashCode() const;
};

struct CallHistory {
    std::string id{};
    std::vector<CallHistory_Direction_Item> direction{};
    std::string dateTime{};  // "YYYY-MM-DD HH:MM:SS" followed by the UTC offset "+HH:MM"
    Abonent abonent{};
    std::string duration{};  // already formatted by the PBX
    bool isFMC = false;
    std::int64_t isRead = 0;
    std::optional<CallHistory_Record> record{};

    static CallHistory fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallHistory&, const CallHistory&) = default;
    std::size_t hashCode() const;
};

// One page of the history.
struct CallHistoryResultSet {
    double totalCount = 0;
    std::vector<CallHistory> data{};

    static CallHistoryResultSet fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallHistoryResultSet&, const CallHistoryResultSet&) = default;
    std::size_t hashCode() const;
};

// A downloaded recording.
struct FileData {
    std::string data{};  // the audio file in base64
    std::string mimeType{};
    std::string filename{};

    static FileData fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;
    friend bool operator==(const FileData&, const FileData&) = default;
    std::size_t hashCode() const;
};

}  // namespace nimbo

template <>
struct std::hash<nimbo::Abonent> : nimbo::RecordHasher<nimbo::Abonent> {};
template <>
struct std::hash<nimbo::CallHistory_Direction_Item> : nimbo::RecordHasher<nimbo::CallHistory_Direction_Item> {};
template <>
struct std::hash<nimbo::CallHistory_Record> : nimbo::RecordHasher<nimbo::CallHistory_Record> {};
template <>
struct std::hash<nimbo::CallHistory> : nimbo::RecordHasher<nimbo::CallHistory> {};
template <>
struct std::hash<nimbo::CallHistoryResultSet> : nimbo::RecordHasher<nimbo::CallHistoryResultSet> {};
template <>
struct std::hash<nimbo::FileData> : nimbo::RecordHasher<nimbo::FileData> {};
