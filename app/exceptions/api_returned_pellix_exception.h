#pragma once

#include <string>

#include "app/exceptions/api_exception.h"

namespace corvala {

// The service-bus sign-in answered with a status other than 200.
class ApiReturnedPellixException : public ApiException {
public:
    explicit ApiReturnedPellixException(int statusCode)
        : ApiException("ApiReturnedPellixException(statusCode: " + std::to_string(statusCode) + ")"),
          statusCode_(statusCode) {}

    int statusCode() const { return statusCode_; }

private:
    int statusCode_;
};

}  // namespace corvala
