#pragma once

#include <QString>
#include <QWidget>

namespace corvala {

// One line of text in the widget's font at the largest pixel size from
// largest down to smallest (in steps of one) at which it fits the width; when
// it does not fit even at the smallest, it is cut with "…" and the tooltip
// shows the given plain text. Its size hint is the whole text at the largest
// size; it shrinks in layouts down to the ellipsis.
class FitTextLabel : public QWidget {
    Q_OBJECT
public:
    FitTextLabel(int largestPixelSize, int smallestPixelSize, QWidget* parent = nullptr);

    // plainText is the tooltip of a cut text; the text itself when empty.
    void setText(const QString& text, const QString& plainText = {});
    const QString& text() const { return text_; }

    // What is painted at the current width: the pixel size and the
    // characters, "…" included.
    int shownPixelSize() const;
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont fontAt(int pixelSize) const;
    void updateToolTip();

    int largest_;
    int smallest_;
    QString text_;
    QString plainText_;
};

}  // namespace corvala
