#pragma once

// Small pieces of state that the main window's screens share: the dial
// field, the dial pad, the menu, the search field and a few flags of the
// login and contacts screens.

#include <optional>
#include <string>

#include "app/state/contacts/search_query.h"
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

// "user@domain" when the registration was taken over elsewhere and the app
// signed out; the login page shows it and clears it.
inline const auto isUnregTrownProvider =
    platform::state::cell(std::optional<std::string>(), {.name = "isUnregTrownProvider"});

// The opacity (0 to 1) of the unread-chat blink while it runs.
inline const auto unreadMessagesAnimationProvider =
    platform::state::cell(std::optional<double>(), {.name = "unreadMessagesAnimationProvider"});

// The login has made its one automatic sign-in attempt.
inline const auto firstEntryDoneProvider = platform::state::cell(false, {.name = "firstEntryDoneProvider"});

// The contact groups list only users with a presence subscription.
inline const auto onlySubscribedBuddiesProvider =
    platform::state::cell(false, {.name = "onlySubscribedBuddiesProvider"});

// The main menu's list views.
enum class MenuKey { contacts, history };

inline const auto menuKeyProvider = platform::state::cell(MenuKey::contacts, {.name = "menuKeyProvider"});

}  // namespace corvala
