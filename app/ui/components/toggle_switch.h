#pragma once

#include <QAbstractButton>
#include <QColor>

namespace components {

// An on/off switch: a rounded track with a round thumb, at the end side
// while on. On, thumb and (paler) track take the active colour; off, the
// thumb takes the inactive colour on a light grey track. Its height is the
// one it is given (setFixedHeight); the width follows. A click toggles it
// and emits toggled(); setChecked moves it without a click.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    void setColours(const QColor& active, const QColor& inactiveThumb);
    const QColor& activeColour() const { return active_; }
    const QColor& inactiveThumbColour() const { return inactiveThumb_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor active_;
    QColor inactiveThumb_;
};

}  // namespace components
