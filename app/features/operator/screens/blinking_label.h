#pragma once

#include <QColor>

#include "app/ui/components/elided_label.h"

class QVariantAnimation;

namespace corvala {

// One line of text, cut with "…", whose colour runs from `from` to `to` in a
// second and back, 50 times, and then stays `to`: it stops on the colour that
// can be read against a background of `from`. Blinking starts with the label.
class BlinkingLabel : public components::ElidedLabel {
    Q_OBJECT
public:
    static constexpr int blinks = 50;
    static constexpr int halfBlinkMs = 1000;

    BlinkingLabel(const QString& text, QColor from, QColor to, QWidget* parent = nullptr);

    bool isBlinking() const;
    QColor colour() const;
    // The running blink, for tests and the tour to move through.
    QVariantAnimation* blink() const { return blink_; }

private:
    void paintIn(const QColor& colour);

    QVariantAnimation* blink_;
};

}  // namespace corvala
