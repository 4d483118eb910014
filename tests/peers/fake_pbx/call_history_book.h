#pragma once

#include <chrono>
#include <cstddef>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakepbx {

// The call history that every user of the fake sees: entries made from the
// demo data's kinds of calls, the newest a few minutes before the fake started
// and each further one the plan's minutes earlier, with generated recordings.
// Tests may add entries later and choose the UTC offset the times are written
// with; the days of the date filter are counted in that offset, as the PBX
// counts them on its own clock.
class CallHistoryBook {
public:
    struct Filter {
        std::string direction = "0";  // "0" all, "1" incoming, "2" outgoing, "3" missed
        std::optional<int> firstDay;  // days since 1970-01-01 at the book's offset, inclusive
        std::optional<int> lastDay;
        std::string search;  // part of the caller's name or number, any letter case
        int offset = 0;
        int pageSize = 10;
    };

    // `entries`: how many to generate; none for the plan's number.
    CallHistoryBook(const nlohmann::ordered_json& plan, std::chrono::system_clock::time_point start,
                    std::optional<int> entries = std::nullopt);

    // "31.12.2024" as days since 1970-01-01; none for anything else.
    static std::optional<int> dayNumber(std::string_view dayMonthYear);

    // One CallHistoryResultSet page.
    nlohmann::ordered_json page(const Filter& filter) const;
    // The recording's audio as a WAV file; none for an unknown record id.
    std::optional<std::string> recording(const std::string& recordId) const;

    // Adds an entry of the plan's kind number `kind` at `when`, listed before
    // every entry that is not later; returns it as the history shows it.
    nlohmann::ordered_json add(std::size_t kind, std::chrono::system_clock::time_point when);
    // Drops every added entry.
    void dropAdded();
    void setUtcOffset(std::chrono::minutes offset) { utcOffset_ = offset; }

private:
    struct Entry {
        nlohmann::ordered_json json;  // its dateTime is written when served
        std::string direction;
        std::time_t time = 0;
        std::string searchText;  // lower-case caller and number
        bool added = false;
    };
    Entry makeEntry(std::size_t kind, std::time_t time);
    nlohmann::ordered_json served(const Entry& entry) const;
    int dayOf(const Entry& entry) const;

    nlohmann::ordered_json kinds_;
    std::vector<Entry> entries_;  // newest first
    std::map<std::string, double> recordSeconds_;
    int made_ = 0;  // entries made so far; numbers their ids
    std::chrono::minutes utcOffset_{0};
};

}  // namespace fakepbx
