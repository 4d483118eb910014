#pragma once

#include <stdexcept>

namespace telvox {

// A native entry point that cannot be found by name.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace telvox
