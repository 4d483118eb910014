#pragma once

#include <string>

#include "app/exceptions/api_exception.h"

namespace corvala {

// The PBX API answered with a status other than 200 and 307, without error
// details that could be read.
class ApiReturnedCodeException : public ApiException {
public:
    explicit ApiReturnedCodeException(int statusCode)
        : ApiException("ApiReturnedCodeException(statusCode: " + std::to_string(statusCode) + ")"),
          statusCode_(statusCode) {}

    int statusCode() const { return statusCode_; }

protected:
    ApiReturnedCodeException(int statusCode, std::string description)
        : ApiException(std::move(description)), statusCode_(statusCode) {}

private:
    int statusCode_;
};

}  // namespace corvala
