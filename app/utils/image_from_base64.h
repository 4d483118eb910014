#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace utils {

// An image sent as base64, bare or as a data URL (the part after the last
// ","). No text, or bytes that are no image, give none; text that is not
// base64 throws std::invalid_argument.
std::optional<QImage> imageFromBase64(const std::optional<QString>& text);

}  // namespace utils
