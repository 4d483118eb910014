/*
 * Builds the text of a type error and rebuilds it each time an outer level adds its key, so that
 * what() can return a stored message.
 */
#include "nimbo_api/json_type_error.h"

namespace nimbo {

JsonTypeError::JsonTypeError(std::string record, std::string expected, std::string found)
    : record_(std::move(record)), expected_(std::move(expected)), found_(std::move(found)) {
    compose();
}

void JsonTypeError::nestUnder(std::string_view record, std::string_view key) {
    record_ = record;
    // Starting empty, "abonent" and then "data[2]" give "data[2].abonent"; a path that begins with
    // an index joins without a dot.
    if (path_.empty() || path_.front() == '[') {
        path_ = std::string(key) + path_;
    } else {
        path_ = std::string(key) + "." + path_;
    }
    compose();
}

void JsonTypeError::compose() {
    message_ = record_ + ": expected " + expected_;
    if (!path_.empty()) {
        message_ += " at \"" + path_ + "\"";
    }
    message_ += ", found " + found_;
}

}  // namespace nimbo
