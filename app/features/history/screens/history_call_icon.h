#pragma once

#include <QColor>
#include <optional>

#include "app/ui/icons/svg_gen_image.h"
#include "nimbo_api/call_history_records.h"

namespace corvala {

// The picture of an entry's direction and its tint; no tint keeps the
// picture's own colours.
struct CallTypeIcon {
    icons::SvgGenImage image;
    std::optional<QColor> colour;
};

// Read from the first direction title (the PBX writes them in Russian): the
// missed word is tested before the incoming one, which it contains. A title
// with none of the known words, or no title at all, gives the unknown
// picture; an unknown title is logged.
CallTypeIcon getCallTypeIcon(const nimbo::CallHistory& entry);
// False when any direction title has the "unsuccessful" word.
bool isSuccessFull(const nimbo::CallHistory& entry);

}  // namespace corvala
