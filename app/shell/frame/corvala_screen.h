#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::state {
class Scope;
}
namespace platform::router {
class PageStackView;
}

namespace corvala {

class DetailsPage;

// The frame of every signed-in page: the router's page column and, while
// the details panel is shown, the panel beside it, inside the host of the
// frame's right-click menus (platform::overlays::ContextMenuHost::of finds
// it from any widget below). With the panel shown the column is 409 px
// wide, its last pixel a light grey line; with the panel hidden the column
// fills the window without a line, since the window then is the column.
//
// Keys travel from the focus widget up to its parents, never down, so the
// focus must lie inside the page for the page's keys to work. When the
// pointer enters the column while the focus lies outside it (in the panel,
// say), the focus goes back to the column's last focused widget, or to the
// page.
class CorvalaScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 409;

    CorvalaScreen(platform::state::Scope& scope, platform::router::PageStackView& column, QWidget* parent = nullptr);

    QWidget* pageColumn() const { return columnBox_; }
    DetailsPage* detailsPage() const { return details_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPanel(bool shown);
    void focusPage();

    platform::router::PageStackView& column_;
    QWidget* columnBox_;
    QWidget* border_;
    DetailsPage* details_;
    QPointer<QWidget> lastFocus_;
};

}  // namespace corvala
