#pragma once

#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace platform::state {
class Ref;
class Scope;
}  // namespace platform::state

namespace corvala::settings_pages {

// A settings page of rows in one scrolling column. The rows are built again,
// in place and at the scroll position they had, whenever the language or
// what the page also watches changes, and whenever the page asks.
class RowsPage : public QWidget {
    Q_OBJECT
public:
    QScrollArea& scrollArea() { return *scroll_; }

protected:
    RowsPage(platform::state::Scope& scope, const QString& objectName, QWidget* parent);

    // Builds the rows now and after each change; the page's constructor calls
    // it once, when the page can build its rows.
    void follow(std::function<void(platform::state::Ref&)> alsoWatched);
    void build();

    platform::state::Scope& scope_;

private:
    // Fills a fresh column with the page's rows, top to bottom.
    virtual void addRows(QVBoxLayout& column) = 0;

    QScrollArea* scroll_;
};

}  // namespace corvala::settings_pages
