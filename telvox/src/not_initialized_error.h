#pragma once

#include "platform/error.h"

namespace telvox {

// Something used before the step that sets it up, such as a native call on a
// thread whose library context was never made.
class NotInitializedError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace telvox
