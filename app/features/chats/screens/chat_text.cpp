/*
 * Stateless helpers that work on UTF-16 text: a cut at the length limit, an emoji test by code
 * point and then by grapheme, and a scan for web addresses. The spans found are QString positions,
 * so they can serve as QTextLayout format ranges unchanged.
 */
#include "app/features/chats/screens/chat_text.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace corvala::chat_text {

namespace {

bool isEmojiCodePoint(char32_t c) {
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
           (c >= 0x2190 && c <= 0x21FF) || c == 0x00A9 || c == 0x00AE || c == 0x203C || c == 0x2049;
}

bool isEmojiJoiner(char32_t c) { return c == 0x200D || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF); }

}  // namespace

std::optional<QString> cutTooLong(const QString& text) {
    if (text.size() <= maxMessageLength) return std::nullopt;
    const int keep = maxMessageLength - 1;
    // A text of 1001 units keeps 999; when unit 998 is a high surrogate, its other half would be
    // cut off, so 998 stay.
    return text.left(text.at(keep - 1).isHighSurrogate() ? keep - 1 : keep);
}

bool isEmojiOnly(const QString& text) {
    if (text.isEmpty()) return false;
    for (const char32_t c : text.toUcs4()) {
        if (!isEmojiCodePoint(c) && !isEmojiJoiner(c)) return false;
    }
    // Counts graphemes, not code points, so several emoji joined by U+200D count as one.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) ++count;
    return count <= 5;
}

std::vector<LinkSpan> findLinks(const QString& text) {
    static const QRegularExpression address(QStringLiteral(R"(\bhttps?://[^\s<>"']+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<LinkSpan> links;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        links.push_back({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
                         match.captured()});
    }
    return links;
}

}  // namespace corvala::chat_text
