#pragma once

#include <chrono>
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
class CallHistoryBook {
public:
    struct Filter {
        std::string direction = "0";  // "0" all, "1" incoming, "2" outgoing, "3" missed
        std::optional<int> firstDay;  // days since 1970-01-01, UTC, inclusive
        std::optional<int> lastDay;
        std::string search;  // part of the caller's name or number, any letter case
        int offset = 0;
        int pageSize = 10;
    };

    CallHistoryBook(const nlohmann::ordered_json& plan, std::chrono::system_clock::time_point start);

    // "31.12.2024" as days since 1970-01-01; none for anything else.
    static std::optional<int> dayNumber(std::string_view dayMonthYear);

    // One CallHistoryResultSet page.
    nlohmann::ordered_json page(const Filter& filter) const;
    // The recording's audio as a WAV file; none for an unknown record id.
    std::optional<std::string> recording(const std::string& recordId) const;

private:
    struct Entry {
        nlohmann::ordered_json json;
        std::string direction;
        int day = 0;
        std::string searchText;  // lower-case caller and number
    };
    std::vector<Entry> entries_;  // newest first
    std::map<std::string, double> recordSeconds_;
};

}  // namespace fakepbx
