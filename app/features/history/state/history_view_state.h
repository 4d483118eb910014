#pragma once

// What the history screen chooses and the pagers follow: the tab on screen
// and the date range of the four lists.

#include <QDate>

#include <optional>
#include <string>

#include "platform/state/declare.h"

namespace corvala {

// The index of the history tab on screen: 0 all, 1 incoming, 2 outgoing,
// 3 missed. None until the screen changes tabs; the value goes when the
// screen stops listening, so that a later read finds none.
inline constexpr int kMissedHistoryTab = 3;
inline const auto historyTabProvider =
    platform::state::cell(std::optional<int>(), {.autoDispose = true, .name = "historyTabProvider"});

// The days of the four lists, both ends included. No order between the
// ends is enforced.
struct HistoryDateRange {
    QDate from;
    QDate to;

    bool includes(QDate day) const { return from <= day && day <= to; }
    friend bool operator==(const HistoryDateRange&, const HistoryDateRange&) = default;
};

// The local date on the scheduler's clock.
QDate todayOnTheClock();
// "31.12.2024": a day as the PBX's history filter takes it.
std::string historyDayText(QDate day);

// Today to today at its first read; kept across sign-outs and sign-ins.
inline const auto historyDateFilterProvider = platform::state::cell(
    [](platform::state::Ref&) {
        const QDate today = todayOnTheClock();
        return HistoryDateRange{today, today};
    },
    {.name = "historyDateFilterProvider"});

struct HistoryDateTexts {
    std::string from;
    std::string to;

    friend bool operator==(const HistoryDateTexts&, const HistoryDateTexts&) = default;
};

inline const auto historyDateFormattedFilterProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        const HistoryDateRange& range = ref.watch(historyDateFilterProvider);
        return HistoryDateTexts{historyDayText(range.from), historyDayText(range.to)};
    },
    {.name = "historyDateFormattedFilterProvider"});

}  // namespace corvala
