#include "nimbo_api/client/reply_decoding.h"

#include "nimbo_api/client/api_log.h"

namespace nimbo {

std::optional<Json> decodeReplyBody(const HttpReply& reply) {
    if (reply.body.empty()) return std::nullopt;
    const std::string contentType = reply.header("content-type");
    const bool utf8Json = contentType == "application/json" || contentType == "application/vnd.api+json";
    std::string text = utf8Json ? reply.body : reply.bodyText();
    if (text.empty()) return std::nullopt;
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        // The parser's own message quotes what it read; only the position is logged.
        ApiLog::debug("reply body is not JSON (syntax error at byte " + std::to_string(error.byte) + ")");
        return Json(std::move(text));
    }
}

}  // namespace nimbo
