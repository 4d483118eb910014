#pragma once

// Text that may come from outside (a SIP peer, the PBX, a page, the bus) made
// safe for a terminal and a log file: nothing in it can move the cursor,
// clear the screen, set a window title, reverse the direction of what
// follows or split one record into two. Pure functions, any thread.

#include <string>
#include <string_view>

namespace platform {

// `text` with every control byte (C0, DEL), C1 control, bidirectional
// formatting mark, line or paragraph separator, character that shows as
// nothing (zero-width spaces and joiners, the byte-order mark) and byte that
// is not part of well-formed UTF-8 written as an escape: "\x1b", "\u202e";
// line feeds, carriage returns and tabs as "\n", "\r" and "\t", so that one
// record stays one line. Everything else passes as it is.
std::string printableText(std::string_view text);

}  // namespace platform
