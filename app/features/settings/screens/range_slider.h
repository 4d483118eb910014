#pragma once

#include <QWidget>
#include <optional>

namespace corvala::settings_pages {

// A horizontal slider with two thumbs over 0 to `maximum`: each thumb is
// dragged by itself in steps of `step`, the start never passes the end,
// labelled ticks stand every `majorInterval` with `minorTicks` small ones
// between, a tip shows the value while dragging, and a press on the track
// away from the thumbs selects the interval between the two labelled ticks
// around it. Every change, each drag step included, emits valuesChanged.
class RangeSlider : public QWidget {
    Q_OBJECT
public:
    struct Scale {
        int maximum;
        int step;
        int majorInterval;
        int minorTicks;
    };

    RangeSlider(Scale scale, int start, int end, QWidget* parent = nullptr);

    int start() const { return start_; }
    int end() const { return end_; }
    // Where a value sits on the track, in the slider's coordinates.
    QPoint pointOf(int value) const;

    QSize sizeHint() const override;

signals:
    void valuesChanged(int start, int end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Thumb { start, end };

    int trackLeft() const;
    int trackRight() const;
    int valueAt(int x) const;
    void setValues(int start, int end);
    void showTip(int value);

    Scale scale_;
    int start_;
    int end_;
    std::optional<Thumb> dragged_;
};

}  // namespace corvala::settings_pages
