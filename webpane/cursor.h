#pragma once

#include <Qt>
#include <string_view>

namespace webpane {

// A mouse cursor that a page asks for: its name, and the system cursor of
// the same kind.
struct WebCursor {
    std::string_view name;
    Qt::CursorShape shape;
};

// The cursor a page names; a name this side does not know gives "basic".
WebCursor webCursorByName(std::string_view name);

Qt::CursorShape getCursorByName(std::string_view name);

}  // namespace webpane
