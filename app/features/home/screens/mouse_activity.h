#pragma once

#include <QObject>

class QWidget;

namespace platform::state {
class Scope;
}

namespace corvala {

// Brings the user back from away when the pointer moves over `area` and
// not over `excluded` (the app bar): "op_away", or "away" while ready for
// calls, returns to "Online"; "Online" starts the away countdown again.
// Each handled move holds back the next ones for a second (the check lock).
class MouseActivity : public QObject {
    Q_OBJECT
public:
    MouseActivity(platform::state::Scope& scope, QWidget& area, QWidget& excluded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool covers(QObject* receiver) const;
    void moved();

    platform::state::Scope& scope_;
    QWidget& area_;
    QWidget& excluded_;
};

}  // namespace corvala
