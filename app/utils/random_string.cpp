#include "app/utils/random_string.h"

#include <QByteArray>
#include <QRandomGenerator>

namespace utils {

QString randomString() {
    // Bytes are uniform in 0..254: 255 is drawn again rather than folded onto
    // another value, which would skew the distribution.
    QByteArray bytes;
    bytes.reserve(16);
    auto* source = QRandomGenerator::system();
    while (bytes.size() < 16) {
        const auto value = static_cast<quint8>(source->generate());
        if (value != 255) bytes.append(static_cast<char>(value));
    }
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding));
}

}  // namespace utils
