#pragma once

#include <exception>
#include <string>
#include <utility>

namespace corvala {

// Base of the app's own exceptions; the SIP, device and REST families derive
// from it, so a screen can tell an expected failure from a defect. The kinds
// carry no user-facing message: screens map each kind to a catalogue text.
class AppException : public std::exception {
public:
    const char* what() const noexcept override { return description_.c_str(); }

protected:
    // `description` is the log text of the failure.
    explicit AppException(std::string description) : description_(std::move(description)) {}

private:
    std::string description_;
};

}  // namespace corvala
