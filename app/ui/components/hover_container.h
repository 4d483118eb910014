#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace components {

// A container whose background fades in to a colour within 200 ms while
// the pointer is over it, and out again when it leaves. Content goes into
// the container's layout; a hand cursor, where wanted, is setCursor's.
class HoverContainer : public QWidget {
    Q_OBJECT
public:
    explicit HoverContainer(const QColor& hoverColour, qreal radius = 0, QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    // The background as painted now: the hover colour, as far faded in as
    // the fade has come.
    QColor background() const;

signals:
    void hoverChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(bool hovered);

    QColor hoverColour_;
    qreal radius_;
    bool hovered_ = false;
    qreal strength_ = 0;
    QVariantAnimation* fade_;
};

}  // namespace components
