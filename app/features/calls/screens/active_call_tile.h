#pragma once

#include <QWidget>

#include "app/features/calls/screens/tile_look.h"
#include "platform/state/scope.h"

class QLabel;

namespace components {
class ElidedLabel;
}  // namespace components

namespace corvala {

class ExpansionTile;
class HeartbeatDot;
class TileActions;
class TransferInputField;

// One row of the active calls panel: whom the call is with, the tint and the
// edge bar of its situation, the recording dot and TileActions. A press left
// of the actions answers a ringing incoming call. In transfer mode the row
// unfolds to the transfer controls; the panel builds the row anew whenever
// the call enters or leaves transfer mode. A right click on a call in
// conversation opens its menu.
class ActiveCallTile : public QWidget {
    Q_OBJECT
public:
    ActiveCallTile(platform::state::Scope& scope, int callId, QWidget* parent = nullptr);

    int callId() const { return callId_; }
    TileLook look() const { return look_; }
    ExpansionTile* expansion() const { return expansion_; }
    QWidget* titleArea() const { return titleArea_; }
    QLabel* icon() const { return icon_; }
    components::ElidedLabel* label() const { return label_; }
    HeartbeatDot* recordingDot() const { return dot_; }
    TileActions* actions() const { return actions_; }
    // Null while the call is not in transfer mode.
    TransferInputField* transferField() const { return transferField_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildTitle();

    platform::state::Scope& scope_;
    int callId_;
    TileLook look_;
    QWidget* titleArea_ = nullptr;
    QLabel* icon_ = nullptr;
    components::ElidedLabel* label_ = nullptr;
    HeartbeatDot* dot_ = nullptr;
    TileActions* actions_ = nullptr;
    QWidget* bar_ = nullptr;
    TransferInputField* transferField_ = nullptr;
    ExpansionTile* expansion_ = nullptr;
};

}  // namespace corvala
