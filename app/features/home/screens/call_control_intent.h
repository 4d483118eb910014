#pragma once

#include <QEvent>

class QWidget;

namespace corvala {

// A request to answer a ringing call (true) or to hang up a call (false),
// sent from a page up through its ancestors to the first one that accepts
// it: the main window's root acts on it.
class CallControlIntent : public QEvent {
public:
    explicit CallControlIntent(bool answer);

    static QEvent::Type eventType();
    bool answer() const { return answer_; }

private:
    bool answer_;
};

// Sends the request to `from` and then to each ancestor until one accepts
// it; returns whether one did.
bool requestCallControl(QWidget& from, bool answer);

}  // namespace corvala
