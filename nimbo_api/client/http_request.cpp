#include "nimbo_api/client/http_request.h"

#include "nimbo_api/client/uri_encoding.h"

namespace nimbo {

std::string HttpRequest::target() const { return query.empty() ? path : path + "?" + encodeQuery(query); }

}  // namespace nimbo
