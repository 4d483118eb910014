#pragma once

#include <QColor>
#include <QSlider>

namespace corvala {

// The volume slider: vertical, 150 px, levels 0 to 100 in steps of 10 (its
// own range is 0 to 10), a tick at every step and a longer one every second,
// no labels. The part below the handle is filled in the level colour. The
// mirrored slider (the microphone's) draws its ticks and fill on the other
// side; the low end is at the bottom on both.
class TickSlider : public QSlider {
    Q_OBJECT
public:
    explicit TickSlider(bool mirrored, QWidget* parent = nullptr);

    void setLevelColour(const QColor& colour);
    // Shown as the level, 0 to 100, rounded to its step.
    void showLevel(int level);
    int level() const { return value() * 10; }
    // Where the handle's centre is while the slider shows the level.
    QPointF handleCentre(int level) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool mirrored_;
    QColor levelColour_;
};

}  // namespace corvala
