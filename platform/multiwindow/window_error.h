#pragma once

#include "platform/error.h"

namespace platform::multiwindow {

// The one error family of the multi-window facility: a window that cannot be
// started or reached, a call that failed in the other window, a message that
// breaks the protocol.
class WindowError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace platform::multiwindow
