/*
 * Converts between what the user types or reads and full SIP addresses. Both directions work by
 * pattern matching on the text, and neither checks that the result is a valid address.
 */
#include "app/utils/sip_uri.h"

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
    // The order matters: "sip:101@host" would also match the user-at-domain pattern and get a
    // second "sip:", so the scheme is tested first.
    if (matches(sipWithDomain, text)) return text;
    if (matches(sipWithoutDomain, text)) return text + u'@' + domain;
    if (matches(userAtDomain, text)) return QStringLiteral("sip:") + text;
    // Only the domain is added, as the text already ends in "@": "101@" becomes "sip:101@" plus
    // the domain.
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
        // A bare URI lands here. Only the own domain is cut, so an address at another domain keeps
        // its "@host" part.
        shown.remove(u'@' + domain);
        shown.remove(QStringLiteral("sip:"));
    }
    if (shown == QLatin1String("__callback")) {
        if (const auto match = quotedDisplayName.match(text); match.hasMatch()) {
            // For example, "89123" quoted before <sip:__callback@host> gives 89123, then 9123.
            shown = match.captured(1);
            // The PBX puts the long-distance prefix 8 before the number.
            if (shown.startsWith(u'8')) shown.remove(0, 1);
        }
    }
    return shown;
}

}  // namespace utils
