#pragma once

#include <string>

#include "nimbo_api/client/http_reply.h"

namespace nimbo {

// Logs requests and replies at debug level in the HTTP client's line format:
//   --> POST https://pbx/webapi/auth
//   (the body, when it may be shown)
//   --> END POST (63-byte body)
// A body that names a password or a token is left out (its END line still
// gives its size), URL credentials are masked and headers are never logged.
// Nothing is formed while debug lines are not written.
class HttpLoggingInterceptorProtected {
public:
    void onRequest(const std::string& method, const std::string& url, const std::string& body) const;
    // With `bodyUnlogged` the reply's body is left out like one that names a
    // password (HttpRequest::replyBodyUnlogged).
    void onResponse(const HttpReply& reply, const std::string& method, const std::string& url,
                    bool bodyUnlogged = false) const;
};

}  // namespace nimbo
