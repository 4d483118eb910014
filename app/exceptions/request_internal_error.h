#pragma once

#include "app/exceptions/app_exception.h"

namespace corvala {

// Any other failure of a REST operation: no connection, a time-out, a TLS
// failure, an undecodable or empty reply, a fault inside the app. Not an
// ApiException, so code that catches those does not catch this.
class RequestInternalError : public AppException {
public:
    RequestInternalError() : AppException("RequestInternalError") {}
};

}  // namespace corvala
