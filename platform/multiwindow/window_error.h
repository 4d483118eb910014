#pragma once

#include <stdexcept>

namespace platform::multiwindow {

// The one error family of the multi-window facility: a window that cannot be
// started or reached, a call that failed in the other window, a message that
// breaks the protocol.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace platform::multiwindow
