/*
 * Turns a FileTransferMessage into XML text and back. Writing checks nothing, while reading throws
 * at the first rule a body breaks. The reader collects the root's children in a map and looks up
 * the four fields it needs after the whole document has parsed, so a syntax error near the end
 * still rejects a body whose fields were all found.
 */
#include "app/core/models/file_transfer/file_transfer_message.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <charconv>
#include <map>

namespace corvala {

std::string writeFileTransferMessage(const FileTransferMessage& message) {
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement("message");
    writer.writeTextElement("type", QString::fromStdString(message.type));
    writer.writeTextElement("name", QString::fromStdString(message.name));
    writer.writeTextElement("size", QString::number(message.size));
    writer.writeTextElement("hash", QString::fromStdString(message.hash));
    writer.writeTextElement("offset", "0");
    writer.writeEndElement();
    return xml.toStdString();
}

namespace {

// from_chars takes no leading space or plus sign and stops at the first non-digit, so "12x" leaves
// last short of end. 9223372036854775808, one over the 64-bit maximum, sets error.
std::int64_t readSize(const std::string& text) {
    std::int64_t size = 0;
    const auto* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, size);
    if (text.empty() || error != std::errc() || last != end || size < 0) {
        throw FileTransferMessageError("the size is not a whole number of bytes");
    }
    return size;
}

}  // namespace

FileTransferMessage readFileTransferMessage(std::string_view body) {
    if (body.size() > maxFileTransferMessageBytes) throw FileTransferMessageError("the body is over 64 KiB");
    QXmlStreamReader reader(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    std::map<QString, std::string> fields;
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
                throw FileTransferMessageError("the body has a document type declaration");
            case QXmlStreamReader::StartElement:
                // The root is depth 1 and its children depth 2. readElementText consumes the
                // child's end tag, so the loop never sees it and depth is lowered by hand;
                // otherwise the next child would count as depth 3 and be skipped.
                if (++depth == 2) {
                    const QString name = reader.name().toString();
                    const std::string text = reader.readElementText().toStdString();
                    --depth;
                    // When an element is repeated the first one wins, as try_emplace leaves an
                    // existing entry alone.
                    if (!reader.hasError()) fields.try_emplace(name, text);
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) throw FileTransferMessageError("the body is not well-formed XML");
    const auto field = [&fields](const char* name) {
        const auto found = fields.find(QString::fromLatin1(name));
        if (found == fields.end()) throw FileTransferMessageError(std::string("the body has no ") + name);
        return found->second;
    };
    FileTransferMessage message{
        .type = field("type"), .name = field("name"), .size = readSize(field("size")), .hash = field("hash")};
    // roleDigit() takes the last character, which an empty hash does not have; "abc1" splits into
    // token "abc" and digit '1'.
    if (message.hash.empty()) throw FileTransferMessageError("the hash is empty");
    return message;
}

}  // namespace corvala
