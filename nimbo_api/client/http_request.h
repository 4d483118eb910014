#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nimbo {

// One request as a service operation builds it; the API's steps add the base
// address and the headers.
struct HttpRequest {
    std::string method;
    std::string path;                                        // percent-encoded, beginning with "/"
    std::vector<std::pair<std::string, std::string>> query;  // in order; pairs without a value left out
    std::string body;                                        // bytes, "" without a body
    std::string contentType;                                 // "" without a body
    bool carriesRecording = false;                           // the reply holds a call's audio: more bytes and time
    bool carriesDirectory = false;  // the reply holds a whole directory: more bytes and time, read on a worker
    // The reply's body is never logged, only its size: it may carry a
    // credential, or it is the user's data in bulk (a recording, a
    // directory, the call history).
    bool replyBodyUnlogged = false;

    // The path and, when there is one, "?" and the encoded query.
    std::string target() const;
};

}  // namespace nimbo
