#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace logging {

// What is logged: a text as it is, a list or any other JSON value as its
// JSON text.
class LogMessage {
public:
    LogMessage(std::string text) : text_(std::move(text)) {}
    LogMessage(std::string_view text) : text_(text) {}
    LogMessage(const char* text) : text_(text) {}
    LogMessage(const std::vector<std::string>& items) : text_(nlohmann::ordered_json(items).dump()) {}
    LogMessage(const nlohmann::ordered_json& value)
        : text_(value.is_string() ? value.get<std::string>() : value.dump()) {}

    const std::string& text() const& { return text_; }
    std::string text() && { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace logging
