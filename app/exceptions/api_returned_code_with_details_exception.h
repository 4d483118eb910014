#pragma once

#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "app/exceptions/api_error_details.h"
#include "app/exceptions/api_returned_code_exception.h"

namespace corvala {

// An error reply of the PBX API whose body carries an error map:
//   {"errors": {"password": {"invalid": "Wrong password"}, "captcha_image": "data:..."}}
// Object members become field errors, text members other errors.
class ApiReturnedCodeWithDetailsException : public ApiReturnedCodeException {
public:
    // This exception when the body is a JSON object whose "errors" is an
    // object of the shape above, otherwise ApiReturnedCodeException: never a
    // details exception with only part of the entries.
    static std::exception_ptr fromReply(std::string_view body, int statusCode);

    const std::vector<FieldErrors>& fieldErrors() const { return fieldErrors_; }
    const std::vector<ErrorData>& otherErrors() const { return otherErrors_; }

    // The first entry with that key, compared without regard to case.
    std::optional<FieldErrors> getFieldErrors(std::string_view key) const;
    std::optional<ErrorData> getOtherError(std::string_view key) const;

private:
    ApiReturnedCodeWithDetailsException(int statusCode, std::vector<FieldErrors> fieldErrors,
                                        std::vector<ErrorData> otherErrors);

    std::vector<FieldErrors> fieldErrors_;
    std::vector<ErrorData> otherErrors_;
};

}  // namespace corvala
