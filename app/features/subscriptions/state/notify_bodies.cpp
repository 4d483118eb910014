/*
 * Turns the text of a NOTIFY body into small typed values, by one of two routes. Script-style
 * objects get their bare keys quoted and then go through the JSON reader, and the queue reader
 * picks its fields from that result. XML goes through a single streaming loop that hands start
 * elements to a lambda, which keeps what it wants in locals of the calling function. Both routes
 * refuse an oversized body before parsing it, and no state outlives a call.
 */
#include "app/features/subscriptions/state/notify_bodies.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <cctype>
#include <functional>
#include <limits>

#include "platform/core/outside_json.h"

namespace corvala::notify_bodies {
namespace {

bool startsWord(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

bool inWord(char c) {
    return startsWord(c) || std::isdigit(static_cast<unsigned char>(c));
}

// Quotes each bare word that stands before a colon; strings pass unchanged.
std::string quotedKeys(std::string_view text) {
    std::string json;
    json.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // A backslash steps over two characters, so an escaped quote does not end the string.
            // In an unterminated string `end` can run past the text; substr then stops at the last
            // character and the loop ends.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
            json.append(text.substr(i, end + 1 - i));
            i = end;
        } else if (startsWord(c)) {
            std::size_t end = i;
            while (end < text.size() && inWord(text[end])) ++end;
            std::size_t next = end;
            while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next]))) ++next;
            const std::string_view word = text.substr(i, end - i);
            if (next < text.size() && text[next] == ':') {
                json.append("\"").append(word).append("\"");
            } else {
                json.append(word);
            }
            // The loop's own ++i then lands on the first character after the word, so spaces and
            // the colon are copied by later turns.
            i = end - 1;
        } else {
            json.push_back(c);
        }
    }
    return json;
}

// Reads a whole document, handing each start element to `visit`; false when
// it is not well-formed XML.
bool readXml(std::string_view body, const std::function<void(QXmlStreamReader&)>& visit) {
    if (body.size() > maxBodySize) return false;
    QXmlStreamReader xml(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) visit(xml);
    }
    return !xml.hasError();
}

}  // namespace

std::optional<nlohmann::ordered_json> objectLiteral(std::string_view text) {
    if (text.size() > maxBodySize) return std::nullopt;
    // Quoting the keys at most doubles the text.
    auto json = platform::readOutsideJson<nlohmann::ordered_json>(quotedKeys(text), 2 * maxBodySize);
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

std::optional<QueueStatus> queueStatus(std::string_view body) {
    const auto json = objectLiteral(body);
    if (!json) return std::nullopt;
    const auto group = json->find("group_id");
    const auto length = json->find("qlength");
    if (group == json->end() || length == json->end() || !group->is_number_integer() ||
        !length->is_number_integer()) {
        return std::nullopt;
    }
    const auto qlength = length->get<std::int64_t>();
    // Checked before the cast: 3000000000 fits the 64-bit value but not an int, and gives none.
    if (qlength < std::numeric_limits<int>::min() || qlength > std::numeric_limits<int>::max()) return std::nullopt;
    return QueueStatus{group->get<std::int64_t>(), static_cast<int>(qlength)};
}

std::optional<std::string> dialogState(std::string_view body) {
    std::optional<std::string> state;
    const bool wellFormed = readXml(body, [&](QXmlStreamReader& xml) {
        // readElementText moves the reader on to the end tag. A child element inside makes it
        // raise an error, which turns the whole result into none.
        if (!state && xml.qualifiedName() == u"state") state = xml.readElementText().toStdString();
    });
    return wellFormed ? state : std::nullopt;
}

std::optional<PresenceBody> presenceBody(std::string_view body) {
    std::optional<std::string> entity;
    std::optional<std::string> note;
    bool top = true;
    const bool wellFormed = readXml(body, [&](QXmlStreamReader& xml) {
        // The exchange stands first so that it runs for the root element whatever its name; a
        // nested "presence" can then no longer supply the entity.
        if (std::exchange(top, false) && xml.qualifiedName() == u"presence" &&
            xml.attributes().hasAttribute(QStringLiteral("entity"))) {
            entity = xml.attributes().value(QStringLiteral("entity")).toString().toStdString();
        } else if (!note && xml.qualifiedName() == u"note") {
            note = xml.readElementText().toStdString();
        }
    });
    if (!wellFormed || !entity) return std::nullopt;
    return PresenceBody{*entity, note};
}

}  // namespace corvala::notify_bodies
