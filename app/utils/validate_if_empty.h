#pragma once

#include <QString>

#include <optional>

namespace utils {

// A form check: none when the text is there and not empty, otherwise the
// "cannot be empty" message for the field, in sentence case.
std::optional<QString> validateIfEmpty(const std::optional<QString>& text, const QString& fieldName);

}  // namespace utils
