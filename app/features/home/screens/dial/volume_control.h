#pragma once

#include <QWidget>

#include "platform/state/scope.h"

class QLabel;
class QToolButton;

namespace corvala {

class TickSlider;

// The speaker (isOutput) or microphone volume beside the dial pad: the
// image, which mutes and restores, the level as "N %" and, while the pad
// shows (setShowSlider), a slider. Every change goes to the SIP core, to
// the settings and to the volume handle, whose value the control shows.
//
// A press of the image restores the level the slider last set, at least
// 25; before any slider move, the level stored when the control was made,
// or 25 when that was 0 (restoring 0 would leave the image dead while the
// slider is hidden). Hiding the slider keeps that level.
class VolumeControl : public QWidget {
    Q_OBJECT
public:
    VolumeControl(platform::state::Scope& scope, bool isOutput, bool showSlider, QWidget* parent = nullptr);

    void setShowSlider(bool show);

private:
    void showLevel(int level);
    void toggleMute();
    void slid(int level);
    // Applies the level to the SIP core, the settings and the handle.
    void apply(int level);
    int level() const;

    platform::state::Scope& scope_;
    bool isOutput_;
    int prevVol_;
    QToolButton* image_;
    QLabel* percent_;
    TickSlider* slider_;
};

}  // namespace corvala
