#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbo {

// A whole reply as it arrived.
struct HttpReply {
    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case, in the order received
    std::string body;                                          // bytes

    // Values of every header of that name (lower case), in order.
    std::vector<std::string> headerValues(std::string_view name) const;
    // The first value of that header; "" when there is none.
    std::string header(std::string_view name) const;
    // The body as UTF-8 text, decoded by the charset that the content type
    // names, Latin-1 when it names none or one that is not known.
    std::string bodyText() const;
};

}  // namespace nimbo
