#pragma once

#include <QWidget>

class QVBoxLayout;

namespace corvala {

// A row that a click on its title folds and unfolds to show the content
// below it; the content keeps its state while folded.
class ExpansionTile : public QWidget {
    Q_OBJECT
public:
    // Takes over both; `body` may be null (nothing to unfold).
    ExpansionTile(QWidget* title, QWidget* body, bool expanded, QWidget* parent = nullptr);

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QWidget* title() const { return title_; }
    QWidget* body() const { return body_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool expanded_;
    QWidget* title_;
    QWidget* body_;
};

}  // namespace corvala
