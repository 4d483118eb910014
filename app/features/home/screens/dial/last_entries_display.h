#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/features/calls/state/outgoing_call.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/hover_container.h"
#include "platform/state/scope.h"

class QAbstractAnimation;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace corvala {

// One row of the recent calls: the name, purple while the pointer is over
// the row and cut with "…" when long, and the number at its end; a tap runs
// onTap.
class LastCallEntry : public components::HoverContainer {
    Q_OBJECT
public:
    LastCallEntry(std::function<void()> onTap, const QString& name, const QString& number, QWidget* parent = nullptr);

    components::ElidedLabel& title() const { return *title_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    components::ElidedLabel* title_;
};

// The recent-calls panel that slides over the dialer's controls: the last
// dialled parties, newest first, or a note that there are none, and the
// downward tick that slides it out. `slide` is the dialer's slide, run
// backwards to close. The list is what lastCallDetailsProvider held when
// the panel was made or last changed while the panel stood still; a change
// during a slide shows only with the next one. A row closes the panel and
// dials the party again with the details it was dialled with, whatever other
// calls are doing.
class LastEntriesDisplay : public QWidget {
    Q_OBJECT
public:
    LastEntriesDisplay(platform::state::Scope& scope, QAbstractAnimation& slide, QWidget* parent = nullptr);

    QToolButton& closeButton() const { return *close_; }
    std::vector<LastCallEntry*> rows() const;

private:
    void show(const std::vector<DialledCall>& entries);
    void redial(const CallDetails& details);
    void slideOut();

    platform::state::Scope& scope_;
    QAbstractAnimation& slide_;
    QWidget* list_;
    QVBoxLayout* rows_;
    QToolButton* close_;
};

}  // namespace corvala
