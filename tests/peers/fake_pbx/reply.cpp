#include "reply.h"

namespace peers::fake_pbx {

namespace {

// cpp-httplib gzips "application/json" for a client that accepts it, and
// takes about a second per megabyte doing so: long enough for a generated
// directory to trip the client's inactivity timeout. Larger bodies go out
// with a content type it does not compress.
constexpr std::size_t kLargestCompressed = 1024 * 1024;

}  // namespace

Reply Reply::json(const nlohmann::ordered_json& body, int status) {
    std::string text = body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const char* type = text.size() > kLargestCompressed ? "application/json; charset=utf-8" : "application/json";
    return {status, {}, std::move(text), type};
}

Reply Reply::errors(int status, const nlohmann::ordered_json& errors) {
    return json({{"errors", errors}}, status);
}

}  // namespace peers::fake_pbx
