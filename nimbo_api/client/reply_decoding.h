#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nimbo_api/client/http_reply.h"
#include "nimbo_api/json.h"
#include "platform/core/error.h"

namespace nimbo {

// A 200 reply whose body is not of the operation's type: a list where a
// record was expected, a text that is no JSON, an object without a reader.
class ReplyShapeError : public platform::Error {
public:
    using platform::Error::Error;
};

// The body of a successful reply as JSON: none for an empty body. The body is
// UTF-8 when the content type is exactly "application/json" or
// "application/vnd.api+json", else text in the charset the content type
// names. A text that is no JSON stays the body, as a JSON string; the parse
// error is logged without quoting the text. A body over `maxBytes` or nested
// deeper than platform::kOutsideJsonDepth throws platform::OutsideJsonError
// before it is read.
std::optional<Json> decodeReplyBody(const HttpReply& reply, std::size_t maxBytes);

// One record read from a JSON object; `record` names it in errors.
template <class Record>
Record readRecord(const std::optional<Json>& body, std::string_view record) {
    if (!body) throw ReplyShapeError("the reply to a " + std::string(record) + " request has no body");
    if (!body->is_object()) throw ReplyShapeError("the reply is not a JSON object of " + std::string(record));
    return Record::fromJson(*body);
}

// A list of records read from a JSON array; null elements are dropped.
template <class Record>
std::vector<Record> readRecordList(const std::optional<Json>& body, std::string_view record) {
    if (!body) throw ReplyShapeError("the reply to a " + std::string(record) + " list request has no body");
    if (!body->is_array()) throw ReplyShapeError("the reply is not a JSON array of " + std::string(record));
    std::vector<Record> out;
    for (const Json& element : *body) {
        if (element.is_null()) continue;
        if (!element.is_object())
            throw ReplyShapeError("an element of the reply is not a JSON object of " + std::string(record));
        out.push_back(Record::fromJson(element));
    }
    return out;
}

}  // namespace nimbo
