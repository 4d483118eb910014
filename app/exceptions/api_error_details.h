#pragma once

#include <string>
#include <vector>

namespace corvala {

// One entry of the PBX's error body: for a field, the kind of error and its
// message; outside the fields, the item and its text (which may be data, such
// as a base64 captcha picture).
struct ErrorData {
    std::string key;
    std::string message;

    friend bool operator==(const ErrorData&, const ErrorData&) = default;
};

// The errors of one form field, in the order the server gave them.
struct FieldErrors {
    std::string key;
    std::vector<ErrorData> errors;

    friend bool operator==(const FieldErrors&, const FieldErrors&) = default;
};

}  // namespace corvala
