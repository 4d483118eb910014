#pragma once

#include <QColor>
#include <QWidget>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace components {

// The favourite star. `size` is clamped to 20..100; at rest the star is
// 70 % of it, orange when on, else in the off colour (the design's silver
// unless given). A tap turns it over:
// the colour fades to the other state's while the star grows to the full
// size and back (400 ms), and at the end onChanged gets the new value, once.
// A value set by the owner that differs from the shown one runs the same
// animation without calling back.
class FavButton : public QWidget {
    Q_OBJECT
public:
    FavButton(qreal size, bool value, std::function<void(bool)> onChanged,
              std::optional<QColor> iconDisabledColor = std::nullopt, QWidget* parent = nullptr);

    void setValue(bool value);
    // The state shown, or being animated to.
    bool value() const { return value_; }
    // The star's share of the size now (0.7 at rest).
    qreal starScale() const;
    QColor starColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void turnTo(bool value, bool tapped);
    void finished();

    int size_;
    bool value_;
    std::function<void(bool)> onChanged_;
    QColor onColour_;
    QColor offColour_;
    QVariantAnimation* animation_;
    bool tapPending_ = false;
    bool pressed_ = false;
};

}  // namespace components
