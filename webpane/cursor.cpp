/*
 * Turns the cursor names that pages use into Qt cursor shapes by searching a fixed table from its
 * start. Both lookups share that search, so a name outside the table gives the arrow in either
 * case and no call fails.
 */
#include "webpane/cursor.h"

#include <algorithm>
#include <array>

namespace webpane {

namespace {

// The cursor kinds that pages name. Kinds that the system has no cursor for
// (a context-menu arrow, zoom lenses) show the arrow.
constexpr std::array<WebCursor, 36> cursors{{
    {"none", Qt::BlankCursor},
    {"basic", Qt::ArrowCursor},
    {"click", Qt::PointingHandCursor},
    {"forbidden", Qt::ForbiddenCursor},
    {"wait", Qt::WaitCursor},
    {"progress", Qt::BusyCursor},
    {"contextMenu", Qt::ArrowCursor},
    {"help", Qt::WhatsThisCursor},
    {"text", Qt::IBeamCursor},
    {"verticalText", Qt::IBeamCursor},
    {"cell", Qt::CrossCursor},
    {"precise", Qt::CrossCursor},
    {"move", Qt::SizeAllCursor},
    {"grab", Qt::OpenHandCursor},
    {"grabbing", Qt::ClosedHandCursor},
    {"noDrop", Qt::ForbiddenCursor},
    {"alias", Qt::DragLinkCursor},
    {"copy", Qt::DragCopyCursor},
    {"disappearing", Qt::ArrowCursor},
    {"allScroll", Qt::SizeAllCursor},
    {"resizeLeftRight", Qt::SizeHorCursor},
    {"resizeUpDown", Qt::SizeVerCursor},
    {"resizeUpLeftDownRight", Qt::SizeFDiagCursor},
    {"resizeUpRightDownLeft", Qt::SizeBDiagCursor},
    {"resizeUp", Qt::SizeVerCursor},
    {"resizeDown", Qt::SizeVerCursor},
    {"resizeLeft", Qt::SizeHorCursor},
    {"resizeRight", Qt::SizeHorCursor},
    {"resizeUpLeft", Qt::SizeFDiagCursor},
    {"resizeUpRight", Qt::SizeBDiagCursor},
    {"resizeDownLeft", Qt::SizeBDiagCursor},
    {"resizeDownRight", Qt::SizeFDiagCursor},
    {"resizeColumn", Qt::SplitHCursor},
    {"resizeRow", Qt::SplitVCursor},
    {"zoomIn", Qt::ArrowCursor},
    {"zoomOut", Qt::ArrowCursor},
}};

// Tied to the second row by position, so a row put in before "basic" would silently change the
// fallback.
constexpr const WebCursor& basic = cursors[1];

}  // namespace

WebCursor webCursorByName(std::string_view name) {
    // The match is exact, including case: "text" gives the I-beam, while "sparkles" or an empty
    // name reaches the end and gives "basic". The result's name views the table's literal, not the
    // argument, so it stays valid after the caller's string is gone.
    const auto found = std::ranges::find(cursors, name, &WebCursor::name);
    return found == cursors.end() ? basic : *found;
}

Qt::CursorShape getCursorByName(std::string_view name) {
    return webCursorByName(name).shape;
}

}  // namespace webpane
