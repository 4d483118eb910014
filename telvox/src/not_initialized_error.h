#pragma once

#include <stdexcept>

namespace telvox {

// Something used before the step that sets it up, such as a native call on a
// thread whose library context was never made.
class NotInitializedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace telvox
