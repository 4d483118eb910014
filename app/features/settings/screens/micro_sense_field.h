#pragma once

#include <QWidget>

#include "platform/scheduler.h"

class QLineEdit;
class QToolButton;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// The microphone sensitivity, 1 to 5, as digits with an up and a down arrow.
// An arrow stores its step at once; typing stores the number, held within
// 1 to 5, once no key came for typingPause. An empty field stores nothing.
class MicroSenseField : public QWidget {
    Q_OBJECT
public:
    static constexpr platform::Duration typingPause = std::chrono::milliseconds(750);

    explicit MicroSenseField(platform::state::Scope& scope, QWidget* parent = nullptr);

    QLineEdit& lineEdit() { return *edit_; }
    QToolButton& upArrow() { return *up_; }
    QToolButton& downArrow() { return *down_; }

private:
    // An arrow's step: the typing wait ends first.
    void step(int by);
    // The number in the field plus `by`, held within 1 to 5, shown and stored.
    void hold(int by);

    platform::state::Scope& scope_;
    QLineEdit* edit_;
    QToolButton* up_;
    QToolButton* down_;
    platform::TimerHandle typing_;
};

}  // namespace corvala::settings_pages
