#pragma once

#include <QAbstractScrollArea>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace corvala {

// A vertical list that makes widgets only for the rows in sight and drops
// them when they leave it, so a list of tens of thousands of rows costs what
// the viewport shows. A row is known by its key: across setRows a row whose
// key stays keeps its widget, unless the caller asks for every widget anew.
// A widget whose row left the view is kept aside and offered, through reuse,
// to the next row of its kind coming into view (the row it showed last
// first, as after a reload of the same rows); a widget reuse turns down is
// dropped. Rows get widgets only while the list is shown. A row's height is
// measured from its widget; a row never made counts as tall as the last
// measured row of its kind. The scroll bar is always shown.
class VirtualRows : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Row {
        std::uint64_t key = 0;
        int kind = 0;
    };
    using Make = std::function<QWidget*(std::size_t index)>;
    // Writes the new rows into the emptied list. The list keeps its storage
    // from one set of rows to the next: a long list filled again touches no
    // fresh pages, which costs a page fault each on some machines.
    using Fill = std::function<void(std::vector<Row>& rows)>;
    // Shows the row in the widget made for another row of its kind; false
    // when it cannot.
    using Reuse = std::function<bool(QWidget* widget, std::size_t index)>;

    explicit VirtualRows(Make make, Reuse reuse = {}, QWidget* parent = nullptr);

    // Keeps the scroll position as far as the new rows reach.
    void setRows(const Fill& fill, bool remakeWidgets);
    // Rows whose keys may now stand for other records (a new search
    // result): the widgets made are offered to them through reuse, which is
    // much cheaper than making widgets anew.
    void rebindRows(const Fill& fill);
    std::size_t rowCount() const { return rows_.size(); }
    const Row& row(std::size_t index) const { return rows_[index]; }
    // The widgets in sight, top to bottom, with their row numbers.
    std::vector<std::pair<std::size_t, QWidget*>> shownRows() const;
    // Scrolls so that the row is at the top (as far as the list allows).
    void scrollToRow(std::size_t index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    // New rows, none of them measured yet.
    void replaceRows(const Fill& fill);
    void layOut();
    bool placeShown();
    int heightOf(std::size_t index) const;
    void recomputeTops();
    QWidget* widgetFor(std::size_t index);
    void drop(QWidget* widget);

    Make make_;
    Reuse reuse_;
    std::vector<Row> rows_;
    std::vector<int> heights_;  // -1: never measured
    std::vector<std::int64_t> tops_;
    std::unordered_map<int, int> kindHeights_;
    struct Made {
        QWidget* widget;
        int kind;
    };
    std::unordered_map<std::uint64_t, Made> widgets_;
    struct Spare {
        std::uint64_t key;  // the row it showed last
        QWidget* widget;
    };
    std::unordered_map<int, std::vector<Spare>> spares_;
    bool layingOut_ = false;
    bool topsStale_ = true;  // rows, heights or the viewport changed since the tops were summed
};

}  // namespace corvala
