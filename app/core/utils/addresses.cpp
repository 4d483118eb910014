#include "app/core/utils/addresses.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace utils {

namespace {

bool matches(const QRegularExpression& pattern, const QString& text) {
    return pattern.match(text).hasMatch();
}

}  // namespace

QString toSipUri(const QString& text, const QString& domain) {
    static const QRegularExpression sipWithDomain(QStringLiteral("^sip:(.+@.+)"));
    static const QRegularExpression sipWithoutDomain(QStringLiteral("^sip:(.+)"));
    static const QRegularExpression userAtDomain(QStringLiteral("^(.+)@(.+)"));
    static const QRegularExpression userAtNothing(QStringLiteral("^(.+)@"));
    if (matches(sipWithDomain, text)) return text;
    if (matches(sipWithoutDomain, text)) return text + u'@' + domain;
    if (matches(userAtDomain, text)) return QStringLiteral("sip:") + text;
    if (matches(userAtNothing, text)) return QStringLiteral("sip:") + text + domain;
    return QStringLiteral("sip:") + text + u'@' + domain;
}

QString toGuiUri(const QString& text, const QString& domain) {
    // Something before "sip:", as the display name of a header; the greedy
    // user part runs to the last "@".
    static const QRegularExpression headerAddress(QStringLiteral("^.+sip:(.+)@"));
    static const QRegularExpression quotedDisplayName(QStringLiteral("\"(.+)\".+<sip:"));

    QString shown;
    if (const auto match = headerAddress.match(text); match.hasMatch()) {
        shown = match.captured(1);
    } else {
        shown = text;
        shown.remove(u'@' + domain);
        shown.remove(QStringLiteral("sip:"));
    }
    if (shown == QLatin1String("__callback")) {
        if (const auto match = quotedDisplayName.match(text); match.hasMatch()) {
            shown = match.captured(1);
            // The PBX puts the long-distance prefix 8 before the number.
            if (shown.startsWith(u'8')) shown.remove(0, 1);
        }
    }
    return shown;
}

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

QString generateMd5(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

}  // namespace utils
