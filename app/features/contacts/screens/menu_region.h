#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

namespace corvala {

// A part of a contact tile that opens its menu on a right click (onMenu
// gets the point of the screen) and runs onClick on a left click; either
// may be empty. Without onMenu a right click goes nowhere, not even to the
// tile around it.
class MenuRegion : public QWidget {
    Q_OBJECT
public:
    MenuRegion(std::function<void(QPoint)> onMenu, std::function<void()> onClick, QWidget* parent = nullptr);

    void setOnMenu(std::function<void(QPoint)> onMenu) { onMenu_ = std::move(onMenu); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(QPoint)> onMenu_;
    std::function<void()> onClick_;
    bool pressed_ = false;
};

}  // namespace corvala
