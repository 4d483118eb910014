#pragma once

#include <QColor>

#include "app/ui/components/spinlib.h"

namespace corvala {

// An hourglass `size` px high whose sand pours from the top bulb into the
// bottom one; when the top is empty the glass turns over, one cycle per `cycle`.
class HourglassIndicator : public components::LoopingIndicator {
    Q_OBJECT
public:
    HourglassIndicator(int size, std::chrono::milliseconds cycle, QColor colour, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int size_;
    QColor colour_;
};

}  // namespace corvala
