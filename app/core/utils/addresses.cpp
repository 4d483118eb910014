#include "app/core/utils/addresses.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace utils {

namespace {

constexpr std::string_view scheme = "sip:";

bool asciiAlphanumeric(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a dialled number or SIP user name may hold: the dial field's keys and
// the user names of the directory.
bool userCharacter(char c) { return asciiAlphanumeric(c) || std::string_view("+*#._-").find(c) != std::string_view::npos; }

// A host name or an IPv4 address, without a port.
bool hostCharacter(char c) { return asciiAlphanumeric(c) || c == '.' || c == '-'; }

bool sameHost(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view withoutBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

DialAddress refused(std::string reason) { return {.uri = {}, .refusal = std::move(reason)}; }

// Why a user part is none a user has; empty when it is one.
std::string_view userRefusal(std::string_view user) {
    if (user.empty()) return "there is no number";
    if (user.size() > kMaxUserBytes) return "the number is longer than any number";
    if (!std::ranges::all_of(user, userCharacter)) return "the number holds a character no number holds";
    return {};
}

DialAddress sipUri(std::string_view user, std::string_view host) {
    return {.uri = std::string(scheme) + *userAddress(user, host), .refusal = {}};
}

}  // namespace

std::optional<std::string> userAddress(std::string_view user, std::string_view host) {
    if (!userRefusal(user).empty()) return std::nullopt;
    return std::string(user) + "@" + std::string(host);
}

DialAddress dialAddress(std::string_view text, std::string_view domain, DialOrigin origin) {
    std::string_view address = withoutBlanks(text);
    if (address.starts_with(scheme)) address.remove_prefix(scheme.size());
    const auto at = address.find('@');
    const std::string_view user = address.substr(0, at);
    const std::string_view host = at == std::string_view::npos ? std::string_view() : address.substr(at + 1);
    if (const auto why = userRefusal(user); !why.empty()) return refused(std::string(why));
    if (!std::ranges::all_of(host, hostCharacter)) {
        return refused("the host is more than a name (a port, parameters, headers or a second address)");
    }
    if (host.empty() || sameHost(host, domain)) return sipUri(user, domain);
    if (origin == DialOrigin::outside) return refused("a number from outside names a host other than the domain");
    return sipUri(user, host);
}

namespace {

const QString sipScheme = QStringLiteral("sip:");

bool blank(QChar c) { return c == u' ' || c == u'\t'; }

// Where a display name in quotes that opens the text ends (past its closing
// quote); 0 when the text opens with none, -1 when its quote never closes.
qsizetype endOfQuotedName(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    if (i == text.size() || text[i] != u'"') return 0;
    for (++i; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u'"') {
            return i + 1;
        }
    }
    return -1;
}

// What SIP writes before an address: nothing, a quoted string, or words of
// letters, digits and the other characters of a SIP token.
bool isDisplayName(QStringView text) {
    const QStringView name = text.trimmed();
    if (name.startsWith(u'"')) return endOfQuotedName(name) == name.size();
    return std::ranges::all_of(name, [](QChar c) {
        return c.isLetterOrNumber() || blank(c) || QStringView(u"-.!%*_+`'~").contains(c);
    });
}

// The address of a URI or header without its scheme: the one in angle
// brackets, or the one after the display name. A text is a header only when
// a display name alone comes before its address and nothing after it opens
// another: "200@host:5099>;x=<sip:999" is no header whose address is 999,
// and stays whole, for the dialling rule to refuse.
QString bareAddress(const QString& text) {
    const qsizetype afterName = std::max<qsizetype>(0, endOfQuotedName(text));
    QString address = text;
    if (const qsizetype open = text.indexOf(u'<', afterName); open >= 0) {
        const qsizetype close = text.indexOf(u'>', open);
        const bool oneAddress = close > open && text.indexOf(u'<', close) < 0 && text.indexOf(u'>', close + 1) < 0;
        if (oneAddress && isDisplayName(QStringView(text).first(open))) address = text.mid(open + 1, close - open - 1);
    } else if (const qsizetype from = text.indexOf(sipScheme, afterName);
               from > 0 && isDisplayName(QStringView(text).first(from))) {
        address = text.mid(from);
    }
    if (address.startsWith(sipScheme)) address.remove(0, sipScheme.size());
    return address;
}

// Where the host of a bare address starts, when it is the domain; the host
// is compared whole: a user of another host (or of the domain with a port or
// parameters) is not the domain's user of that name.
std::optional<qsizetype> domainAt(const QString& address, const QString& domain) {
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0 || address.mid(at + 1).compare(domain, Qt::CaseInsensitive) != 0) return std::nullopt;
    return at;
}

}  // namespace

bool inDomain(const QString& text, const QString& domain) {
    return !domain.isEmpty() && domainAt(bareAddress(text), domain).has_value();
}

QString toGuiUri(const QString& text, const QString& domain) {
    static const QRegularExpression quotedDisplayName(QStringLiteral("\"(.+)\".+<sip:"));

    const QString address = bareAddress(text);
    const auto at = domainAt(address, domain);
    QString shown = at ? address.left(*at) : address;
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
