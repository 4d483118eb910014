#pragma once

#include <QWidget>

class QVariantAnimation;

namespace corvala {

// The red 12 px dot that beats 70 times a minute while a call is recorded.
// It fades in when beating starts and out when it stops, animates only
// while beating or fading, and lets the pointer through.
class HeartbeatDot : public QWidget {
    Q_OBJECT
public:
    explicit HeartbeatDot(QWidget* parent = nullptr);

    void setBeating(bool beating);
    bool isBeating() const { return beating_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool beating_ = false;
    int shownRadius_;  // quarter pixels
    QVariantAnimation* beat_;
    QVariantAnimation* fade_;
};

}  // namespace corvala
