#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "url_encoding.h"

namespace peers::fake_pbx {

// One request as the fake received it; the request log holds these, and the
// routes answer them.
struct Request {
    std::string method;
    std::string path;   // as sent, before any "?"
    std::string query;  // the raw text after "?", "" when there is none
    Pairs headers;      // names as sent
    std::string body;
    std::string listener;  // "address:port" the request arrived on

    // First header of that name, compared without regard to case; "" when absent.
    std::string header(std::string_view name) const;

    nlohmann::ordered_json toJson() const;
    static Request fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;
    friend bool operator==(const Request&, const Request&) = default;
};

nlohmann::ordered_json pairsToJson(const Pairs& pairs);
Pairs pairsFromJson(const nlohmann::ordered_json& json);

}  // namespace peers::fake_pbx
