#pragma once

#include <QColor>
#include <QString>
#include <QTabBar>
#include <QWidget>

class QPropertyAnimation;

namespace components {

// Where a badge sits over its child: its top edge `top` px below the
// child's top edge and its end (right) edge `end` px inside the child's.
// Negative offsets put it partly outside the child.
struct BadgePosition {
    int top = 0;
    int end = 0;
};

// A child with a count badge over it: a rounded badge of the given colour
// and inner spacing holding the text in white (8 px, medium). The badge
// slides in and out (200 ms) when its visibility changes; hidden, only the
// child shows. Where the position puts the badge outside the child, the
// wrapper is that much larger above and to the right, and to the left where
// the badge is wider than the child, so nothing is cut off.
class NotificationBadge : public QWidget {
    Q_OBJECT
public:
    NotificationBadge(bool visible, const QString& text, QWidget* child, BadgePosition position, const QColor& colour,
                      int padding = 4, QWidget* parent = nullptr);

    void setBadgeVisible(bool visible);
    bool isBadgeVisible() const { return visible_; }
    void setText(const QString& text);
    QString text() const;
    void setColour(const QColor& colour);
    QColor colour() const;
    QWidget* child() const { return child_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Bubble;

    void makeRoom();
    void place();
    QPoint restingPlace() const;
    QPoint hiddenPlace() const;
    void slide();

    QWidget* child_;
    Bubble* bubble_;
    BadgePosition position_;
    bool visible_;
    QPropertyAnimation* slide_;
};

// A tab bar sizes a tab by its header widget's size when the header is set,
// and a header's layouts keep their size hints until told: after `changed`,
// a widget inside the header, changed its text (a badge's count, a title),
// this tells its layouts and sets the header again at its new size.
void refitTabHeader(QTabBar& bar, int tab, QTabBar::ButtonPosition side, QWidget& changed);

}  // namespace components
