#pragma once

#include <QColor>

#include "app/core/models/call_records.h"

namespace corvala {

// How a call's row tells the call's situation at a glance: the background
// tint and the bar along the row's right edge.
struct TileLook {
    QColor tint;
    QColor bar;
    friend bool operator==(const TileLook&, const TileLook&) = default;
};

TileLook tileLookOf(const CallState& call);

}  // namespace corvala
