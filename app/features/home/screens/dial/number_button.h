#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "app/ui/icons/svg_gen_image.h"

class QVariantAnimation;

namespace components {
class PressShrink;
}

namespace corvala {

// The keys of the dial pad by index 1 to 12, read row by row: their values
// ("1" .. "9", "*", "0", "#") and images.
QString numberToValue(int index);
icons::SvgGenImage numberToImage(int index);

// One key of the dial pad: its image, purple over a light disc that fades in
// within 200 ms while the pointer is over it, near-black otherwise. A tap
// (not a long press) shrinks it to 93 % and runs onPressed with the key's
// value. It never takes the focus, so typing stays in the dial field.
class NumberButton : public QWidget {
    Q_OBJECT
public:
    NumberButton(int index, std::function<void(const QString&)> onPressed, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QColor imageColour() const;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    int index_;
    std::function<void(const QString&)> onPressed_;
    bool hovered_ = false;
    qreal discStrength_ = 0;
    QVariantAnimation* fade_;
    components::PressShrink* shrink_;
};

}  // namespace corvala
