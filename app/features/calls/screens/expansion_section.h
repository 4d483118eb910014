#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace corvala {

// A titled list that a click on its header folds and unfolds. The header
// carries the arrow at its trailing end; the body is at most 200 px high and
// scrolls beyond. The owner fills the body when it unfolds and empties it
// when it folds (expandedChanged).
class ExpansionSection : public QWidget {
    Q_OBJECT
public:
    explicit ExpansionSection(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    QVBoxLayout* bodyLayout() const { return bodyLayout_; }
    QWidget* header() const { return header_; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showArrow();

    bool expanded_ = true;
    QWidget* header_;
    QLabel* title_;
    QLabel* arrow_;
    QScrollArea* scroll_;
    QVBoxLayout* bodyLayout_;
};

}  // namespace corvala
