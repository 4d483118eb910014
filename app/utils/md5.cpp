/*
 * Turns text into a 32-character MD5 hex string through Qt's hasher.
 */
#include "app/utils/md5.h"

#include <QCryptographicHash>

namespace utils {

QString generateMd5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace utils
