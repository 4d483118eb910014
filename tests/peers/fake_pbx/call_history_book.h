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

namespace peers::fake_pbx {

// The call history that every user of the fake sees: entries made from the
// demo data's kinds of calls, the newest a few minutes before the fake started
// and each further one the plan's minutes earlier, with generated recordings.
// Tests may add entries later and choose the UTC offset the times are written
// with; the days of the date filter are counted in that offset, as the PBX
// counts them on its own clock. The calls the registrar reports are each
// user's own: only their user sees them.
class CallHistoryBook {
public:
    struct Filter {
        std::string direction = "0";  // "0" all, "1" incoming, "2" outgoing, "3" missed
        std::optional<int> firstDay;  // days since 1970-01-01 at the book's offset, inclusive
        std::optional<int> lastDay;
        std::string search;  // part of the caller's name or number, any letter case
        int offset = 0;
        int pageSize = 10;
        std::optional<int> user;  // whose history: the entries of every user and that user's own
    };

    // One end of a call the registrar saw, as its user's history lists it.
    struct OwnCall {
        int user = 0;
        bool outgoing = false;
        bool answered = false;
        std::string number;  // the other end
        int seconds = 0;     // talk time
        std::chrono::system_clock::time_point end;
        bool ongoing = false;  // answered at `end` and still on: its duration grows until endOwnCall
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
    // Lists the call in its user's history, started `seconds` before its end.
    nlohmann::ordered_json addOwnCall(const OwnCall& call);
    // Ends the user's newest ongoing call with that number after `seconds`
    // of talk; none when there is no such call.
    std::optional<nlohmann::ordered_json> endOwnCall(int user, const std::string& number, int seconds);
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
        std::optional<int> owner;  // none: every user's
        bool ongoing = false;
        std::string number;
    };
    Entry makeEntry(const nlohmann::ordered_json& kind, std::time_t time);
    const nlohmann::ordered_json& kindTitled(std::string_view title) const;
    nlohmann::ordered_json insert(Entry entry);
    nlohmann::ordered_json served(const Entry& entry) const;
    int dayOf(const Entry& entry) const;

    nlohmann::ordered_json kinds_;
    std::vector<Entry> entries_;  // newest first
    std::map<std::string, double> recordSeconds_;
    int made_ = 0;  // entries made so far; numbers their ids
    std::chrono::minutes utcOffset_{0};
};

}  // namespace peers::fake_pbx
