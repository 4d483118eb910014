#pragma once

#include <QWidget>

#include "app/ui/icons/svg_gen_image.h"

namespace icons {

// A widget that shows one SVG image at the size its options give (its size
// hint), drawn sharp for the screen it is on and centred in its rectangle.
class SvgIcon : public QWidget {
    Q_OBJECT
public:
    SvgIcon(SvgGenImage image, SvgOptions options, QWidget* parent = nullptr);

    void setImage(SvgGenImage image);
    const SvgGenImage& image() const { return image_; }
    // A hover colour or another size; repaints and updates the size hint.
    void setOptions(SvgOptions options);
    const SvgOptions& options() const { return options_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SvgGenImage image_;
    SvgOptions options_;
    // The last drawing, kept until the image, options or screen change: a
    // list repaints its rows' icons on every keystroke.
    QPixmap drawn_;
};

}  // namespace icons
