/*
 * Keeps a list of calls, newest first, and serves it as pages of JSON, single entries and
 * recordings. The constructor fills the list by cycling through the plan's kinds; later calls go
 * through makeEntry and then insert, which finds their place by time. A stored entry's date text
 * stays blank and is filled in by served() on each use, from the call's time and the UTC offset,
 * as is the length of a call still going on. Recordings are kept only as lengths by id and are
 * generated when asked for.
 */
#include "call_history_book.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <ctime>

#include "nimbo_api/call_history_records.h"
#include "wav_tone.h"

namespace peers::fake_pbx {

using nlohmann::ordered_json;

namespace {

std::string lowerAscii(std::string text) {
    // The unsigned char matters, since tolower is undefined for negative values. In the "C" locale
    // only A to Z change, so Cyrillic text is searched with its case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "2024-05-01 16:45:10+03:00": the time to the second as the clock at the
// offset reads it, and the offset.
std::string dateTimeText(std::time_t time, std::chrono::minutes offset) {
    // Shifting the time first and then reading it as UTC gives the clock at the offset, whatever
    // zone the machine is in.
    const std::time_t shifted = time + offset.count() * 60;
    std::tm clock{};
    gmtime_r(&shifted, &clock);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &clock);
    // The sign is written apart from the digits: -210 minutes gives "-03:30", where dividing the
    // negative number would put a second minus in the minutes.
    const int minutes = std::abs(static_cast<int>(offset.count()));
    char zone[32];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset.count() < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string(text) + zone;
}

std::string durationText(int seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

bool isShortNumber(const std::string& number) {
    return !number.empty() && number.size() <= 4 &&
           std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

CallHistoryBook::CallHistoryBook(const ordered_json& plan, std::chrono::system_clock::time_point start,
                                 std::optional<int> entries)
    : kinds_(plan.at("kinds")) {
    const int count = entries.value_or(plan.at("entries").get<int>());
    const auto apart = std::chrono::minutes(plan.at("minutesApart").get<int>());
    for (int i = 0; i < count; ++i) {
        // With 10 minutes apart, the third call (i = 2) lies 25 minutes before the start. Going
        // backwards leaves the list newest first, as insert() needs.
        const auto when = start - std::chrono::minutes(5) - i * apart;
        const std::time_t time = std::chrono::system_clock::to_time_t(when);
        entries_.push_back(makeEntry(kinds_.at(static_cast<size_t>(i) % kinds_.size()), time));
    }
}

CallHistoryBook::Entry CallHistoryBook::makeEntry(const ordered_json& kind, std::time_t time) {
    // dropAdded() does not turn this counter back, so ids are not used twice.
    const int number = made_++;
    const std::string callerNumber = kind.at("callerNumber").get<std::string>();
    const int recordSeconds = kind.at("recordSeconds").get<int>();
    // Stays null for a call without a recording, and is served so.
    ordered_json record;
    if (recordSeconds > 0) {
        const std::string recordId = std::to_string(7001 + number);
        record = {{"id", recordId}, {"duration", static_cast<double>(recordSeconds)}};
        recordSeconds_[recordId] = recordSeconds;
    }
    Entry entry;
    entry.direction = kind.at("direction").get<std::string>();
    entry.time = time;
    // The line break keeps a search from matching across the end of the name and the start of the
    // number.
    entry.searchText = lowerAscii(kind.at("caller").get<std::string>() + "\n" + callerNumber);
    entry.json = {{"id", std::to_string(9001 + number)},
                  {"direction", {{{"image", kind.at("image")}, {"title", kind.at("title")}}}},
                  {"dateTime", ""},
                  {"abonent",
                   {{"caller", kind.at("caller")},
                    {"callerNumber", callerNumber},
                    {"callerPosition", kind.at("callerPosition")},
                    {"contactId", kind.at("contactId")},
                    {"contactType", kind.at("contactType")},
                    {"isPin", isShortNumber(callerNumber) ? 1 : 0}}},
                  {"duration", durationText(kind.at("seconds").get<int>())},
                  {"isFMC", false},
                  {"isRead", entry.direction == "3" ? 0 : 1},
                  {"record", record}};
    // The app's reader must accept what the fake serves.
    nimbo::CallHistory::fromJson(served(entry));
    return entry;
}

ordered_json CallHistoryBook::served(const Entry& entry) const {
    ordered_json json = entry.json;
    json["dateTime"] = dateTimeText(entry.time, utcOffset_);
    if (entry.ongoing) {
        json["duration"] = durationText(static_cast<int>(std::time(nullptr) - entry.time));
    }
    return json;
}

int CallHistoryBook::dayOf(const Entry& entry) const {
    const std::time_t shifted = entry.time + utcOffset_.count() * 60;
    // Division rounds towards zero, so a time before 1970 needs one day less: -1 second is day -1,
    // not day 0. The result counts days as dayNumber() does, which lets page() compare them.
    return static_cast<int>(shifted / 86400 - (shifted % 86400 < 0 ? 1 : 0));
}

ordered_json CallHistoryBook::add(size_t kind, std::chrono::system_clock::time_point when) {
    return insert(makeEntry(kinds_.at(kind), std::chrono::system_clock::to_time_t(when)));
}

// The plan's kinds carry the PBX's titles and pictures of each kind of call.
const ordered_json& CallHistoryBook::kindTitled(std::string_view title) const {
    for (const ordered_json& kind : kinds_) {
        if (kind.at("title").get<std::string>() == title) return kind;
    }
    throw std::runtime_error("the history plan has no kind titled " + std::string(title));
}

ordered_json CallHistoryBook::addOwnCall(const OwnCall& call) {
    const char* title = call.outgoing ? (call.answered ? "Исходящий вызов" : "Исходящий неудачный вызов")
                                      : (call.answered ? "Входящий вызов" : "Пропущенный вызов");
    ordered_json kind = kindTitled(title);
    // `kind` is a copy, so the plan stays as it was. A recordSeconds of 0 makes makeEntry leave
    // out the recording.
    kind.update({{"caller", ""}, {"callerNumber", call.number}, {"callerPosition", ""}, {"contactId", nullptr},
                 {"contactType", nullptr}, {"seconds", call.answered ? call.seconds : 0}, {"recordSeconds", 0}});
    // Entries are placed by their start: a call of 30 seconds ending at 16:45:40 is listed at
    // 16:45:10.
    const auto start = call.end - std::chrono::seconds(call.seconds);
    Entry entry = makeEntry(kind, std::chrono::system_clock::to_time_t(start));
    entry.owner = call.user;
    entry.ongoing = call.ongoing;
    entry.number = call.number;
    return insert(std::move(entry));
}

std::optional<ordered_json> CallHistoryBook::endOwnCall(int user, const std::string& number, int seconds) {
    for (Entry& entry : entries_) {
        if (!entry.ongoing || entry.owner != user || entry.number != number) continue;
        // Must be cleared before served(), which would otherwise replace the final length with the
        // time passed so far.
        entry.ongoing = false;
        entry.json["duration"] = durationText(seconds);
        return served(entry);
    }
    return std::nullopt;
}

ordered_json CallHistoryBook::insert(Entry entry) {
    entry.added = true;
    // Stops at the first entry that is not newer, so the order holds and, at equal times, the
    // added call comes first.
    const auto later = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& other) { return other.time <= entry.time; });
    return served(*entries_.insert(later, std::move(entry)));
}

void CallHistoryBook::dropAdded() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.added; });
}

std::optional<int> CallHistoryBook::dayNumber(std::string_view text) {
    int day = 0, month = 0, year = 0;
    if (text.size() != 10 || text[2] != '.' || text[5] != '.') return std::nullopt;
    const auto number = [&](size_t at, size_t length, int& value) {
        const char* end = text.data() + at + length;
        // Both characters must be digits to the end: "1x" stops early and is refused.
        return std::from_chars(text.data() + at, end, value).ptr == end;
    };
    if (!number(0, 2, day) || !number(3, 2, month) || !number(6, 4, year)) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // Refuses dates such as 31.02.2024; 01.05.2024 gives 19844, the days since 1970.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date).time_since_epoch().count();
}

ordered_json CallHistoryBook::page(const Filter& filter) const {
    const std::string search = lowerAscii(filter.search);
    std::vector<const Entry*> matching;
    for (const Entry& entry : entries_) {
        // An entry without an owner is shown to everyone, an own call only to its user.
        if (entry.owner && entry.owner != filter.user) continue;
        if (filter.direction != "0" && filter.direction != entry.direction) continue;
        if (filter.firstDay && dayOf(entry) < *filter.firstDay) continue;
        if (filter.lastDay && dayOf(entry) > *filter.lastDay) continue;
        if (!search.empty() && entry.searchText.find(search) == std::string::npos) continue;
        matching.push_back(&entry);
    }
    auto data = ordered_json::array();
    for (size_t i = static_cast<size_t>(filter.offset);
         i < matching.size() && data.size() < static_cast<size_t>(filter.pageSize); ++i) {
        data.push_back(served(*matching[i]));
    }
    // The total counts all matches, not just this page; an offset past the end gives an empty list
    // with the same total.
    return {{"totalCount", matching.size()}, {"data", data}};
}

std::optional<std::string> CallHistoryBook::recording(const std::string& recordId) const {
    const auto found = recordSeconds_.find(recordId);
    if (found == recordSeconds_.end()) return std::nullopt;
    return wavTone(found->second, 440.0);
}

}  // namespace peers::fake_pbx
