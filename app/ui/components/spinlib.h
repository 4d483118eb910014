#pragma once

#include <QColor>
#include <QWidget>
#include <chrono>

class QVariantAnimation;

namespace components {

// A waiting indicator that loops through one cycle of frames, only while it
// is visible: hidden, it costs nothing.
class LoopingIndicator : public QWidget {
    Q_OBJECT
public:
    bool isAnimating() const;

protected:
    LoopingIndicator(std::chrono::milliseconds cycle, QWidget* parent);
    // Where the loop is in its cycle, 0 to 1.
    qreal phase() const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* loop_;
};

// Three green circles that swell and shrink one after the other, a cycle
// every 1.4 s, in a box `size` px high and twice as wide.
class ThreeBounce : public LoopingIndicator {
    Q_OBJECT
public:
    explicit ThreeBounce(int size = 15, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
};

// An indeterminate ring of the given diameter: an arc that turns and grows
// and shrinks as it turns. The brand orange unless another colour is given.
class CircularProgress : public LoopingIndicator {
    Q_OBJECT
public:
    explicit CircularProgress(int diameter = 36, QColor colour = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int diameter_;
    QColor colour_;
};

}  // namespace components
