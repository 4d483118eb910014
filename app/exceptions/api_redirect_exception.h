#pragma once

#include "app/exceptions/api_exception.h"

namespace corvala {

// The PBX API answered 307: its endpoint has moved to the host the reply
// named, and the request was not carried out.
class ApiRedirectException : public ApiException {
public:
    ApiRedirectException() : ApiException("ApiRedirectException") {}
};

}  // namespace corvala
