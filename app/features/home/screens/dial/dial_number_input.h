#pragma once

#include <functional>

#include "app/ui/components/text_drop_field.h"
#include "platform/state/scope.h"

class QAction;

namespace corvala {

struct TextSelection;

// The dial field. Its text and selection are the typed number and its
// cursor in the call-control state (dialNumberProvider,
// dialNumberCursorOffsetProvider): every edit and cursor move is written
// there, selection first, and a number or selection set there from outside
// shows here. A number set from outside leaves no cursor (-1); the caret
// then stands at the front, where the next key goes.
//
// Typed and pasted text keeps only "[a-zA-Z0-9+*#@.]"; dropped text stays as
// it is. Leading, while the recent calls are not open, the upward tick opens
// them (onRecentsToggle); trailing, the cross empties the field. The field
// takes the focus when it is first shown.
class DialNumberInput : public components::TextDropField {
    Q_OBJECT
public:
    DialNumberInput(platform::state::Scope& scope, std::function<void()> onRecentsToggle, QWidget* parent = nullptr);

    QAction& recentsAction() const { return *recents_; }
    QAction& clearAction() const { return *clear_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Writes the field's selection, then its text, to the handles.
    void controllerCallbacks();
    void showNumber(const QString& number);
    void showSelection(const TextSelection& selection);
    TextSelection selection() const;

    platform::state::Scope& scope_;
    QAction* recents_;
    QAction* clear_;
    bool applying_ = false;
    bool focusTaken_ = false;
};

}  // namespace corvala
