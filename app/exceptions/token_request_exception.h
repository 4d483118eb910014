#pragma once

#include "app/exceptions/api_exception.h"

namespace corvala {

// The request was not sent because the last access-token renewal failed.
class TokenRequestException : public ApiException {
public:
    TokenRequestException() : ApiException("TokenRequestException") {}
};

}  // namespace corvala
