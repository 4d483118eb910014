/*
 * Builds the exceptions of the PBX API and the text they carry. fromReply turns an error reply
 * into an exception pointer, with field and other errors when the body has a readable error map
 * and with the status alone when it does not; throwing it is left to the caller. JsonTypeError
 * grows as it travels: each outer record adds its key through nestUnder, and the text is composed
 * anew.
 */
#include "nimbo_api/errors.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/core/ascii_text.h"
#include "platform/core/outside_json.h"

namespace nimbo {

namespace {

std::string withStatus(std::string_view kind, int statusCode) {
    return std::string(kind) + "(statusCode: " + std::to_string(statusCode) + ")";
}

// Names the keys only: messages may be data (a captcha picture) or echo input.
std::string describeDetails(int statusCode, const std::vector<FieldErrors>& fields,
                            const std::vector<ErrorData>& others) {
    std::string text =
        "ApiReturnedCodeWithDetailsException(statusCode: " + std::to_string(statusCode) + ", fieldErrors: [";
    // The separator goes before each key but the first, so the keys a and b give "a, b" and an
    // empty list gives "[]".
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? ", " : "") + fields[i].key;
    text += "], otherErrors: [";
    for (std::size_t i = 0; i < others.size(); ++i) text += (i ? ", " : "") + others[i].key;
    return text + "])";
}

template <class Entry>
std::optional<Entry> findByKey(const std::vector<Entry>& entries, std::string_view key) {
    for (const Entry& entry : entries) {
        // The first match wins and is returned as a copy, so the caller may keep it after the
        // exception is gone.
        if (platform::equalsIgnoringCase(entry.key, key)) return entry;
    }
    return std::nullopt;
}

}  // namespace

ApiReturnedCodeException::ApiReturnedCodeException(int statusCode)
    : ApiReturnedCodeException(statusCode, withStatus("ApiReturnedCodeException", statusCode)) {}

ApiReturnedCodeException::ApiReturnedCodeException(int statusCode, std::string description)
    : ApiException(std::move(description)), statusCode_(statusCode) {}

// The base is built before the members, so describeDetails reads both lists before they are moved
// from.
ApiReturnedCodeWithDetailsException::ApiReturnedCodeWithDetailsException(int statusCode,
                                                                         std::vector<FieldErrors> fieldErrors,
                                                                         std::vector<ErrorData> otherErrors)
    : ApiReturnedCodeException(statusCode, describeDetails(statusCode, fieldErrors, otherErrors)),
      fieldErrors_(std::move(fieldErrors)),
      otherErrors_(std::move(otherErrors)) {}

std::exception_ptr ApiReturnedCodeWithDetailsException::fromReply(std::string_view body, int statusCode) {
    const auto plain = [statusCode] { return std::make_exception_ptr(ApiReturnedCodeException(statusCode)); };
    // ordered_json keeps members in the order of the body; plain nlohmann::json would sort them by
    // key.
    const auto json = platform::readOutsideJson<nlohmann::ordered_json>(body, kMaxBodyBytes);
    if (!json || !json->is_object()) return plain();
    const auto errors = json->find("errors");
    if (errors == json->end() || !errors->is_object()) return plain();

    std::vector<FieldErrors> fields;
    std::vector<ErrorData> others;
    for (const auto& [key, value] : errors->items()) {
        if (value.is_object()) {
            FieldErrors field{key, {}};
            for (const auto& [kind, message] : value.items()) {
                // One message that is not a string gives up the whole map: {"invalid": 5} under a
                // field leads to the status-only exception, even when earlier fields were read.
                if (!message.is_string()) return plain();
                field.errors.push_back({kind, message.get<std::string>()});
            }
            fields.push_back(std::move(field));
        } else if (value.is_string()) {
            others.push_back({key, value.get<std::string>()});
        }
    }
    // An empty map, {"errors": {}}, also gets here and gives a details exception with two empty
    // lists.
    return std::make_exception_ptr(
        ApiReturnedCodeWithDetailsException(statusCode, std::move(fields), std::move(others)));
}

std::optional<FieldErrors> ApiReturnedCodeWithDetailsException::getFieldErrors(std::string_view key) const {
    return findByKey(fieldErrors_, key);
}

std::optional<ErrorData> ApiReturnedCodeWithDetailsException::getOtherError(std::string_view key) const {
    return findByKey(otherErrors_, key);
}

ApiReturnedPellixException::ApiReturnedPellixException(int statusCode)
    : ApiException(withStatus("ApiReturnedPellixException", statusCode)), statusCode_(statusCode) {}

// The base starts with an empty text because compose reads members that are initialised after it.
JsonTypeError::JsonTypeError(std::string record, std::string expected, std::string found)
    : platform::Error({}), record_(std::move(record)), expected_(std::move(expected)), found_(std::move(found)) {
    redescribe(compose());
}

// record_ becomes the outer record, while expected_ and found_ keep describing the innermost
// value.
void JsonTypeError::nestUnder(std::string_view record, std::string_view key) {
    record_ = record;
    // An index follows its key without a dot. With the path "abonent", the key "data[2]" gives
    // "data[2].abonent"; an empty path takes the key alone.
    if (path_.empty() || path_.front() == '[') {
        path_ = std::string(key) + path_;
    } else {
        path_ = std::string(key) + "." + path_;
    }
    redescribe(compose());
}

std::string JsonTypeError::compose() const {
    std::string message = record_ + ": expected " + expected_;
    if (!path_.empty()) {
        message += " at \"" + path_ + "\"";
    }
    return message + ", found " + found_;
}

}  // namespace nimbo
