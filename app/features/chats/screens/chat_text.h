#pragma once

#include <QString>
#include <optional>
#include <vector>

// Rules on chat texts: the input's length limit, emoji-only messages and the
// addresses that become links.

namespace corvala::chat_text {

inline constexpr int maxMessageLength = 1000;

// None for a text within the limit; otherwise its first 999 UTF-16 units,
// one fewer when the cut would split a surrogate pair.
std::optional<QString> cutTooLong(const QString& text);

// 1 to 5 emoji and nothing else (joiners, variation selectors and skin tones belong to their emoji).
bool isEmojiOnly(const QString& text);

// http and https addresses only.
struct LinkSpan {
    int start;
    int length;
    QString url;
};
std::vector<LinkSpan> findLinks(const QString& text);

}  // namespace corvala::chat_text
