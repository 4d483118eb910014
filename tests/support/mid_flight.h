#pragma once

// The close-it-mid-flight table. Each row opens an owner (a screen, a dialog,
// a child window), starts what it awaits from a peer that answers late (a
// stalled fake PBX, a silent registrar), closes the owner while the peer
// holds the answer, then lets the answer arrive. Nothing may be touched
// (AddressSanitizer fails the run on a touch of what went), nothing the user
// gave may be lost (the row's own check), and the log between the close and
// the arrival holds no error or warning: the late answer is dropped quietly.
// A row's second column presses an action twice quickly and checks that it
// took effect once. Main thread; the rows share their test's fixture.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct PressedTwice {
    // Presses twice, as a double click or two quick presses do.
    std::function<void()> press;
    // The one effect, waited for as it needs; false when it came twice or not at all.
    std::function<bool()> once;
};

struct MidFlightRow {
    std::string name;
    std::function<void()> open;
    // Starts the owner's wait; returns once the peer holds the request. None
    // for a row of the second column alone.
    std::function<void()> start = {};
    std::function<void()> close = {};
    // Lets the peer answer; returns once the answer reached the program.
    std::function<void()> answer = {};
    // What the user gave is still there; none when the row has nothing to keep.
    std::function<bool()> kept = {};
    std::optional<PressedTwice> twice = {};
};

// Whether a line of the window's log ("[E] message") is an error or a warning.
inline bool complains(const std::string& line) {
    return line.starts_with("[E]") || line.starts_with("[W]") || line.starts_with("[WTF]");
}

// Runs every row in turn over `log`, the lines the window's log records.
inline void runMidFlight(const std::vector<MidFlightRow>& rows, const std::vector<std::string>& log) {
    for (const MidFlightRow& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.start) {
            row.open();
            row.start();
            if (::testing::Test::HasFatalFailure()) return;
            row.close();
            const std::size_t closedAt = log.size();
            row.answer();
            QCoreApplication::processEvents();
            if (row.kept) {
                EXPECT_TRUE(row.kept()) << "lost what the user gave";
            }
            for (std::size_t line = closedAt; line < log.size(); ++line) {
                EXPECT_FALSE(complains(log[line])) << log[line];
            }
        }
        if (!row.twice) continue;
        row.open();
        row.twice->press();
        EXPECT_TRUE(row.twice->once()) << "pressed twice";
        if (row.close) row.close();
    }
}

}  // namespace test_support
