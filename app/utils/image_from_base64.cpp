/*
 * Decodes base64 text, with or without a data URL's header, into an image.
 */
#include "app/utils/image_from_base64.h"

#include <QByteArray>

#include <stdexcept>

namespace utils {

std::optional<QImage> imageFromBase64(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    // Base64 has no comma, so the last one ends the header; without one, -1 + 1 takes the whole
    // text.
    const QString payload = text->mid(text->lastIndexOf(u',') + 1);
    // Characters outside Latin-1 become "?", which fails the decoding as well.
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw std::invalid_argument("image data is not base64");
    }
    QImage image;
    // Valid base64 that holds no readable image gives nothing, whereas bad base64 throws.
    if (!image.loadFromData(*decoded)) return std::nullopt;
    return image;
}

}  // namespace utils
