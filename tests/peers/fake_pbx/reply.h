#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "url_encoding.h"

namespace peers::fake_pbx {

// What the fake answers to one request.
struct Reply {
    int status = 200;
    Pairs headers;  // extra headers, several of one name allowed (Set-Cookie)
    std::string body;
    std::string contentType;  // "" for a reply without a body

    static Reply json(const nlohmann::ordered_json& body, int status = 200);
    // The PBX's error body: {"errors": {field: {kind: message}, item: text}}.
    static Reply errors(int status, const nlohmann::ordered_json& errors);
};

}  // namespace peers::fake_pbx
