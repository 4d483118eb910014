#pragma once

#include <QWidget>
#include <functional>

class QSlider;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// A slider of the log levels 0 to 5, a labelled tick at each, starting at the
// stored "logLevel". Every move writes Settings::setLogLevel (the store and
// the core's level) and calls onLevelChanged when the level differs from the
// one stored before.
class LogLevelSelector : public QWidget {
    Q_OBJECT
public:
    LogLevelSelector(platform::state::Scope& scope, std::function<void()> onLevelChanged, QWidget* parent = nullptr);

    QSlider& slider() { return *slider_; }

private:
    QSlider* slider_;
};

}  // namespace corvala::settings_pages
