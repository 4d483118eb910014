#pragma once

#include <QApplication>

namespace platform {

// The application object of every window: an exception that escapes an event
// handler is reported instead of unwinding through Qt.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace platform
