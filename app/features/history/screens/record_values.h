#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <string>

namespace corvala {

// The id a record is downloaded by: an integer as its decimal text, a
// decimal number as written ("17.0"). None for -1 (no record kept) and for
// a text that is no number.
std::optional<std::string> recordRequestId(const std::string& recordId);

// A player time as minutes and seconds, two digits each, after the hours
// and a colon only when there are hours: 65 s "01:05", 3725 s "1:02:05".
QString playerTimeText(std::chrono::milliseconds time);

}  // namespace corvala
