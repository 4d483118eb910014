#pragma once

#include <QString>

namespace utils {

// The lower-case hexadecimal MD5 digest of the text's UTF-8 bytes, as the
// operator card's login form expects it.
QString generateMd5(const QString& text);

}  // namespace utils
