#pragma once

#include <QString>
#include <QWidget>

namespace components {

// One line of plain text in the widget's font and foreground colour, cut
// with "…" (at the end unless set) when the widget's contents rectangle is
// narrower than the text. Its size hint is the whole text and the contents
// margins; it shrinks in layouts down to the ellipsis.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // The characters painted at the current width, "…" included.
    QString shownText() const;
    // Left and vertically centred unless set.
    void setAlignment(Qt::Alignment alignment);
    // Where the cut falls: Qt::ElideMiddle keeps a file name's extension.
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode elideMode_ = Qt::ElideRight;
};

}  // namespace components
