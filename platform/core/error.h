#pragma once

#include <exception>
#include <string>
#include <utility>

namespace platform {

// The root of every exception the program's own code throws, in every
// library: a catch of Error takes any of them. what() is the failure's log
// text; it never holds a secret and is never shown to the user as it stands
// (screens word failures through corvala::failureText).
class Error : public std::exception {
public:
    explicit Error(std::string description) : description_(std::move(description)) {}

    const char* what() const noexcept override { return description_.c_str(); }

protected:
    // For a failure whose text grows as it travels out, such as a reader's error
    // that learns the path to the value it refused.
    void redescribe(std::string description) { description_ = std::move(description); }

private:
    std::string description_;
};

// The failures a screen expects and words for the user: the REST client's
// (nimbo_api/errors.h), the SIP side's and the devices' (app/core/exceptions).
// Any other Error is a fault that a screen reports in general terms only.
// The kinds carry no user-facing message of their own.
class AppException : public Error {
protected:
    explicit AppException(std::string description) : Error(std::move(description)) {}
};

}  // namespace platform
