#pragma once

#include "app/ui/components/text_drop_field.h"
#include "platform/state/scope.h"

class QAction;

namespace corvala {

// The search field over the home page's lists (and the subscriptions tab).
// It filters nothing itself: every change of its text (typing, paste, drop,
// the cross) is written at once to searchQueryProvider, which the lists
// read. It starts from the handle's value and then does not follow changes
// made to the handle elsewhere. Any character may be typed; a drop replaces
// the whole text. Leading, while there is text, the cross empties it;
// trailing, the search image is only a picture.
class SearchNumber : public components::TextDropField {
    Q_OBJECT
public:
    explicit SearchNumber(platform::state::Scope& scope, QWidget* parent = nullptr);

    QAction& clearAction() const { return *clear_; }

private:
    void textEdited(const QString& text);

    platform::state::Scope& scope_;
    QAction* clear_;
};

}  // namespace corvala
