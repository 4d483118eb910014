#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPropertyAnimation;

namespace styles {

// A line edit with the theme's floating label (14 px, weight 500, grey): the
// label lies in the field while it is empty and unfocused, and floats above
// it as soon as it has the focus or a text.
class TextField : public QWidget {
    Q_OBJECT
public:
    explicit TextField(const QString& label = {}, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QLineEdit& lineEdit() { return *edit_; }
    // Whether the label stands above the field (its resting place once any
    // running slide has ended).
    bool labelFloats() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint labelPlace() const;
    void moveLabel();

    QLabel* label_;
    QLineEdit* edit_;
    QPropertyAnimation* slide_;
};

}  // namespace styles
