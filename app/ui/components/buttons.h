#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPushButton>
#include <functional>

#include "app/ui/icons/svg_gen_image.h"

namespace components {

// The raised button with the white reload image and the given text (the
// caller keeps it in the window's language); a click runs the action.
class ReloadButton : public QPushButton {
    Q_OBJECT
public:
    ReloadButton(const QString& text, std::function<void()> action, QWidget* parent = nullptr);
};

// A filled circle of the given diameter with the image in its middle, white
// unless another image colour is set. Disabled, it takes no input and its colour is lightened
// (utils::getColorForText); pressed, a grey splash covers it. Only presses
// inside the circle count.
class CircleIconButton : public QAbstractButton {
    Q_OBJECT
public:
    CircleIconButton(icons::SvgGenImage image, const QColor& colour, int diameter, int imageSize = 16,
                     QWidget* parent = nullptr);

    void setImage(icons::SvgGenImage image);
    void setColour(const QColor& colour);
    void setImageColour(const QColor& colour);
    // The fill as painted: lightened while disabled.
    QColor fill() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRectF circle() const;

    icons::SvgGenImage image_;
    QColor colour_;
    QColor imageColour_;
    int diameter_;
    int imageSize_;
};

}  // namespace components
