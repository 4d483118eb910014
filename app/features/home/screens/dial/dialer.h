#pragma once

#include <QWidget>

#include "platform/state/scope.h"

class QPropertyAnimation;

namespace corvala {

class DialNumberInput;
class LastEntriesDisplay;
class NumberButton;
class VolumeControl;
class CallControlIcon;

// The dial area of the home page: the number field under a thin line, and
// under it the microphone control, the keypad over the call and hang-up
// buttons, and the speaker control, in columns 1:2:1. The keypad and the
// volume sliders show while dialpadVisibilityProvider is true; without the
// keypad the buttons move up under the field.
//
// A keypad key sends its value as DTMF on every call in conversation (held
// ones too), plays its tone, and goes into the number at the cursor. The
// recent-calls panel slides up over the controls in 300 ms; a toggle while
// it moves is ignored, and hiding the keypad closes it at once.
// recentsShownProvider is true only while it is fully open. Keys the field
// leaves go through dialAreaKeyPressed; what that does not consume goes on to
// the page.
class Dialer : public QWidget {
    Q_OBJECT
public:
    explicit Dialer(platform::state::Scope& scope, QWidget* parent = nullptr);

    // Opens the closed panel or closes the open one; nothing while it moves.
    void recentsPanelControl();
    // Puts the value into the typed number at the cursor's base (the front
    // when there is no cursor), the cursor just behind it, and focuses the field.
    void insertAtCursor(const QString& value);

    DialNumberInput& numberField() const { return *input_; }
    LastEntriesDisplay& recentsPanel() const { return *panel_; }
    QPropertyAnimation& recentsSlide() const { return *slide_; }
    // The keypad's keys by index 1 to 12.
    NumberButton& key(int index) const;
    QWidget& keypad() const { return *keypad_; }
    CallControlIcon& callButton() const { return *call_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildControls();
    void keyPressed(const QString& value);
    void closeRecentsAtOnce();
    void slideEnded();
    // The panel's place when open; closed, it lies one panel height lower.
    QRect openPlace() const;

    platform::state::Scope& scope_;
    DialNumberInput* input_;
    QWidget* controls_ = nullptr;
    QWidget* keypad_ = nullptr;
    CallControlIcon* call_ = nullptr;
    VolumeControl* microphone_ = nullptr;
    VolumeControl* speaker_ = nullptr;
    QPropertyAnimation* slide_ = nullptr;
    LastEntriesDisplay* panel_ = nullptr;
    bool recentsOpen_ = false;
};

}  // namespace corvala
