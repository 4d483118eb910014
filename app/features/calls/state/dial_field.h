#pragma once

// The dial field and the dial pad of the home page, which the dial area, the
// call buttons and the call keys share.

#include <string>

#include "platform/state/declare.h"

namespace corvala {

// The number typed in the dial field.
inline const auto dialNumberProvider = platform::state::cell(std::string(), {.name = "dialNumberProvider"});

// A selection in a text field; base and extent -1 means no cursor.
struct TextSelection {
    int baseOffset = -1;
    int extentOffset = -1;

    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// The dial field's selection, for as long as something uses it.
inline const auto dialNumberCursorOffsetProvider =
    platform::state::cell(TextSelection{}, {.autoDispose = true, .name = "dialNumberCursorOffsetProvider"});

// The dial pad is shown; at first only when the window may be at least 800
// pixels high. The menu toggles it.
bool dialpadInitiallyVisible(platform::state::Ref& ref);
inline const auto dialpadVisibilityProvider =
    platform::state::cell(dialpadInitiallyVisible, {.name = "dialpadVisibilityProvider"});

}  // namespace corvala
