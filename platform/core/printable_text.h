#pragma once

// Text that may come from outside (a SIP peer, the PBX, a page, the bus) made
// safe for a terminal and a log file: nothing in it can move the cursor,
// clear the screen, set a window title, reverse the direction of what
// follows or split one record into two. Pure functions, any thread.

#include <string>
#include <string_view>

namespace platform {

enum class LineBreaks {
    escaped,  // "\n", "\r" and "\t" written as those two characters: one record, one line
    kept,     // LF, CR LF and tab stay (records that quote whole SIP messages)
};

// `text` with every control byte (C0, DEL), C1 control, bidirectional
// formatting mark, line or paragraph separator and byte that is not part of
// well-formed UTF-8 written as an escape: "\x1b", "\u202e". Everything else
// passes as it is. With LineBreaks::kept a CR stays only before an LF.
std::string printableText(std::string_view text, LineBreaks lineBreaks = LineBreaks::escaped);

}  // namespace platform
