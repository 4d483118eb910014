#include "nimbo_api/client/reply_decoding.h"

#include "nimbo_api/client/api_log.h"
#include "platform/core/outside_json.h"

namespace nimbo {

std::optional<Json> decodeReplyBody(const HttpReply& reply, std::size_t maxBytes) {
    if (reply.body.empty()) return std::nullopt;
    const std::string contentType = reply.header("content-type");
    const bool utf8Json = contentType == "application/json" || contentType == "application/vnd.api+json";
    std::string text = utf8Json ? reply.body : reply.bodyText();
    if (text.empty()) return std::nullopt;
    try {
        return platform::parseOutsideJson<Json>(text, maxBytes);
    } catch (const platform::OutsideJsonError& error) {
        if (!error.notJson()) throw;
        // Only the position is logged, never what was read.
        ApiLog::debug(std::string("reply body is ") + error.what());
        return Json(std::move(text));
    }
}

}  // namespace nimbo
