/*
 * Turns the body of a failed API reply into an exception that a caller can question by key.
 * fromReply sorts the error map into field errors and other errors, and falls back to the plain
 * status-code exception when the body has another shape; describe builds the log text from the
 * sorted lists.
 */
#include "app/exceptions/api_returned_code_with_details_exception.h"

#include <nlohmann/json.hpp>
#include <string>

#include "platform/ascii_text.h"

namespace corvala {

namespace {

// Names the keys only: messages may be data (a captcha picture) or echo input.
std::string describe(int statusCode, const std::vector<FieldErrors>& fields, const std::vector<ErrorData>& others) {
    // Status 400 with a password field and a captcha_image text ends in "statusCode: 400,
    // fieldErrors: [password], otherErrors: [captcha_image])".
    std::string text =
        "ApiReturnedCodeWithDetailsException(statusCode: " + std::to_string(statusCode) + ", fieldErrors: [";
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? ", " : "") + fields[i].key;
    text += "], otherErrors: [";
    for (std::size_t i = 0; i < others.size(); ++i) text += (i ? ", " : "") + others[i].key;
    return text + "])";
}

}  // namespace

// The base is initialised before the members, so describe reads both lists before they are moved
// from.
ApiReturnedCodeWithDetailsException::ApiReturnedCodeWithDetailsException(int statusCode,
                                                                         std::vector<FieldErrors> fieldErrors,
                                                                         std::vector<ErrorData> otherErrors)
    : ApiReturnedCodeException(statusCode, describe(statusCode, fieldErrors, otherErrors)),
      fieldErrors_(std::move(fieldErrors)),
      otherErrors_(std::move(otherErrors)) {}

std::exception_ptr ApiReturnedCodeWithDetailsException::fromReply(std::string_view body, int statusCode) {
    const auto plain = [statusCode] { return std::make_exception_ptr(ApiReturnedCodeException(statusCode)); };
    // Parses without exceptions: broken text gives a discarded value, which is no object and so
    // ends in the plain exception. The ordered type keeps the entries in the server's order.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (!json.is_object()) return plain();
    const auto errors = json.find("errors");
    if (errors == json.end() || !errors->is_object()) return plain();

    std::vector<FieldErrors> fields;
    std::vector<ErrorData> others;
    for (const auto& [key, value] : errors->items()) {
        if (value.is_object()) {
            FieldErrors field{key, {}};
            for (const auto& [kind, message] : value.items()) {
                // One message that is not a text gives up the fields already collected as well.
                if (!message.is_string()) return plain();
                field.errors.push_back({kind, message.get<std::string>()});
            }
            fields.push_back(std::move(field));
        } else if (value.is_string()) {
            others.push_back({key, value.get<std::string>()});
        }
    }
    return std::make_exception_ptr(
        ApiReturnedCodeWithDetailsException(statusCode, std::move(fields), std::move(others)));
}

// Returns a copy, so the result may outlive the exception; of two keys that differ only in case,
// the one stored first is found.
std::optional<FieldErrors> ApiReturnedCodeWithDetailsException::getFieldErrors(std::string_view key) const {
    for (const FieldErrors& field : fieldErrors_) {
        if (platform::equalsIgnoringCase(field.key, key)) return field;
    }
    return std::nullopt;
}

std::optional<ErrorData> ApiReturnedCodeWithDetailsException::getOtherError(std::string_view key) const {
    for (const ErrorData& error : otherErrors_) {
        if (platform::equalsIgnoringCase(error.key, key)) return error;
    }
    return std::nullopt;
}

}  // namespace corvala
