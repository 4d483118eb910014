#pragma once

#include <QString>

#include <chrono>

namespace utils {

// Minutes and seconds as "mm:ss"; hours are not shown, so 1 h 5 min 3 s
// prints 05:03. A negative duration (a start time read from a clock that was
// set back) prints 00:00.
QString printDuration(std::chrono::milliseconds duration);

}  // namespace utils
