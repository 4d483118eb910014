#pragma once

#include "nimbo_api/client/http_request.h"
#include "nimbo_api/pellix_records.h"

namespace nimbo {

// The request of the service-bus authentication service: its one operation.
class PellixApi {
public:
    // POST /auth/token with the request as JSON.
    static HttpRequest auth(const AuthRequest& body);
};

}  // namespace nimbo
