#pragma once

#include <QString>
#include <QWidget>

#include "app/ui/icons/svg_gen_image.h"

namespace components {

class PressShrink;

// The 18 px copy image with 22.5 px of room on its left (the widget is 41 px
// wide, as layouts take whole pixels). A press shrinks it to half its size,
// a release lets it grow back; a click puts the text on the clipboard as
// plain text. No splash.
class CopyIcon : public QWidget {
    Q_OBJECT
public:
    explicit CopyIcon(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text) { text_ = text; }
    const QString& text() const { return text_; }
    qreal scale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    icons::SvgGenImage image_;
    PressShrink* shrink_;
};

}  // namespace components
