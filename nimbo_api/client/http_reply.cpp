/*
 * Looks up reply headers and turns the raw body into UTF-8 text. bodyText() takes the first
 * content-type header, charsetOf() extracts its charset, and that picks the decoder.
 */
#include "nimbo_api/client/http_reply.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include "platform/core/ascii_text.h"

namespace nimbo {

namespace {

// A parameter's name or value without its blanks and quotes.
std::string_view bare(std::string_view text) { return platform::trimmed(text, " \t\""); }

// The charset parameter of a content type, lower-cased; "" when there is none.
std::string charsetOf(std::string_view contentType) {
    std::size_t at = 0;
    while ((at = contentType.find(';', at)) != std::string_view::npos) {
        ++at;
        const std::size_t end = contentType.find(';', at);
        // For the last parameter end is npos; the length is then larger than what is left and
        // substr stops at the end of the text.
        const std::string_view parameter = contentType.substr(at, end - at);
        const std::size_t equals = parameter.find('=');
        if (equals != std::string_view::npos && platform::asciiLower(bare(parameter.substr(0, equals))) == "charset") {
            return platform::asciiLower(bare(parameter.substr(equals + 1)));
        }
    }
    return {};
}

}  // namespace

std::vector<std::string> HttpReply::headerValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        // The match is case-sensitive, so bodyText() finds its header only under the lower-case
        // name.
        if (key == name) values.push_back(value);
    }
    return values;
}

std::string HttpReply::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (key == name) return value;
    }
    return {};
}

std::string HttpReply::bodyText() const {
    const std::string charset = charsetOf(header("content-type"));
    // Wraps the body's buffer without copying it, so bytes must not outlive body.
    const QByteArray bytes = QByteArray::fromRawData(body.data(), static_cast<qsizetype>(body.size()));
    if (charset == "utf-8" || charset == "utf8") return QString::fromUtf8(bytes).toStdString();
    QStringDecoder decoder(charset.c_str());
    // Latin-1 gives each byte a character, so a missing or unknown charset still yields text.
    if (charset.empty() || !decoder.isValid()) return QString::fromLatin1(bytes).toStdString();
    return QString(decoder.decode(bytes)).toStdString();
}

}  // namespace nimbo
