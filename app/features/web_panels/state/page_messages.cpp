/*
 * Composes the scripts that tell the account page about presence and missed calls. A presence word
 * is camel-cased and then quoted as a script string, while a missed-call message goes in exactly
 * as given.
 */
#include "app/features/web_panels/state/page_messages.h"

#include <cctype>

namespace corvala {
namespace {

bool isSeparator(char c) { return c == ' ' || c == '.' || c == '/' || c == '_' || c == '\\' || c == '-'; }

// The cast is needed because std::tolower is undefined for negative values, which bytes above 127
// are where char is signed.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Backslashes are escaped as well as quotes, or one at the end of the text would swallow the
// closing quote.
std::string singleQuoted(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        switch (c) {
            case '\'': quoted += "\\'"; break;
            case '\\': quoted += "\\\\"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            default: quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

std::string presenceCamelCase(std::string_view word) {
    std::string camel;
    bool wordStart = false;
    for (char c : word) {
        if (isSeparator(c)) {
            // Leading separators start no new word and repeated ones count as one, so "_op__break"
            // gives "opBreak".
            wordStart = !camel.empty();
            continue;
        }
        // Letters inside a word are lowered, so "OP_BREAK" gives "opBreak" too.
        camel += wordStart ? upper(c) : lower(c);
        wordStart = false;
    }
    return camel;
}

std::string presencePageMessage(std::int64_t userId, std::optional<std::string_view> word) {
    return "window.postMessage({type: 'presence_status', id: " + std::to_string(userId) +
           ", status: " + singleQuoted(presenceCamelCase(word.value_or("offline"))) + " })";
}

std::string missedCallPageMessage(std::string_view message) {
    return "window.postMessage({type:'missed_call', message: " + std::string(message) + "})";
}

}  // namespace corvala
