#pragma once

#include <QWidget>

#include "app/core/models/call_records.h"
#include "platform/state/scope.h"

class QHBoxLayout;
class QLabel;

namespace components {
class CircleIconButton;
class ThreeBounce;
}  // namespace components

namespace corvala {

// The right end of an active call's row: the waiting spinner or the talk
// time, the muted, held and transfer marks, and the hang-up button, as the
// call's state asks. After a hang-up press further presses are ignored until
// the call is seen in conversation, so a ringing call that does not end at
// once is not asked to end twice.
class TileActions : public QWidget {
    Q_OBJECT
public:
    TileActions(platform::state::Scope& scope, const CallState& call, QWidget* parent = nullptr);

    // Shows the call's new record; cheap enough for the talk time's tick.
    void show(const CallState& call);

    components::ThreeBounce* spinner() const { return spinner_; }
    QLabel* talkTime() const { return talkTime_; }
    QLabel* mutedMark() const { return muted_; }
    QLabel* heldMark() const { return held_; }
    QLabel* transferMark() const { return transfer_; }
    components::CircleIconButton* hangUpButton() const { return hangUp_; }

private:
    void hangUpPressed();

    platform::state::Scope& scope_;
    int callId_;
    bool hangUpPressed_ = false;
    QHBoxLayout* row_;
    components::ThreeBounce* spinner_;
    QLabel* talkTime_;
    QLabel* muted_;
    QLabel* held_;
    QLabel* transfer_;
    components::CircleIconButton* hangUp_;
};

}  // namespace corvala
