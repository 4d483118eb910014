#pragma once

#include "platform/error.h"

namespace telvox {

// A native entry point that cannot be found by name.
class ArgumentError : public platform::Error {
public:
    using platform::Error::Error;
};

}  // namespace telvox
