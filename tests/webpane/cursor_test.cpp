/*
 * Runs a table of web cursor names through the lookup that yields a Qt shape, then checks which
 * entry the lookup by name falls back to.
 */
#include "webpane/cursor.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(GetCursorByName, NamesGiveTheSystemCursorOfTheirKindAndUnknownNamesTheArrow) {
    struct Case {
        std::string_view name;
        Qt::CursorShape shape;
    };
    for (const auto& [name, shape] : {
             Case{"basic", Qt::ArrowCursor},
             Case{"none", Qt::BlankCursor},
             Case{"click", Qt::PointingHandCursor},
             Case{"verticalText", Qt::IBeamCursor},
             Case{"progress", Qt::BusyCursor},
             Case{"noDrop", Qt::ForbiddenCursor},
             Case{"resizeUpRightDownLeft", Qt::SizeBDiagCursor},
             Case{"resizeDownRight", Qt::SizeFDiagCursor},
             Case{"resizeColumn", Qt::SplitHCursor},
             Case{"zoomOut", Qt::ArrowCursor},
             Case{"Text", Qt::ArrowCursor},
             Case{"", Qt::ArrowCursor},
         }) {
        // The name in the message tells which row failed, as the loop goes on after a mismatch.
        EXPECT_EQ(webpane::getCursorByName(name), shape) << name;
    }
    // The CSS spelling "pointer" is not a known name here and falls back to "basic"; "click" gives
    // the hand.
    EXPECT_EQ(webpane::webCursorByName("pointer").name, "basic");
}

}  // namespace
