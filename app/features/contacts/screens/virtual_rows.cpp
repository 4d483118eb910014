#include "app/features/contacts/screens/virtual_rows.h"

#include <QEvent>
#include <QScrollBar>
#include <algorithm>
#include <unordered_set>

namespace corvala {
namespace {

constexpr int unknownHeight = 48;
constexpr int scrollStep = 24;

// What the row's layout asks for, but never less than the widget insists on:
// placed shorter, it would still be that tall, over the row below.
int measure(const QWidget& widget, int width) {
    const int asked = widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
    return std::max(asked, widget.minimumHeight());
}

}  // namespace

VirtualRows::VirtualRows(Make make, Reuse reuse, QWidget* parent)
    : QAbstractScrollArea(parent), make_(std::move(make)), reuse_(std::move(reuse)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(scrollStep);
}

void VirtualRows::setRows(const Fill& fill, bool remakeWidgets) {
    std::unordered_map<std::uint64_t, int> measured;
    if (!remakeWidgets) {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (heights_[i] >= 0) measured.emplace(rows_[i].key, heights_[i]);
        }
    }
    replaceRows(fill);
    for (std::size_t i = 0; i < rows_.size() && !measured.empty(); ++i) {
        if (const auto it = measured.find(rows_[i].key); it != measured.end()) heights_[i] = it->second;
    }
    if (remakeWidgets) {
        for (auto& [key, made] : widgets_) drop(made.widget);
        widgets_.clear();
        for (auto& [kind, spares] : spares_) {
            for (const Spare& spare : spares) drop(spare.widget);
        }
        spares_.clear();
    }
    layOut();
}

void VirtualRows::rebindRows(const Fill& fill) {
    for (auto& [key, made] : widgets_) spares_[made.kind].push_back({key, made.widget});
    widgets_.clear();
    replaceRows(fill);
    layOut();
}

void VirtualRows::replaceRows(const Fill& fill) {
    rows_.clear();
    fill(rows_);
    heights_.assign(rows_.size(), -1);
    topsStale_ = true;
}

std::vector<std::pair<std::size_t, QWidget*>> VirtualRows::shownRows() const {
    std::vector<std::pair<std::size_t, QWidget*>> shown;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (const auto it = widgets_.find(rows_[i].key); it != widgets_.end()) shown.emplace_back(i, it->second.widget);
    }
    return shown;
}

void VirtualRows::scrollToRow(std::size_t index) {
    if (index < rows_.size()) verticalScrollBar()->setValue(static_cast<int>(tops_[index]));
}

void VirtualRows::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    topsStale_ = true;
    layOut();
}

void VirtualRows::scrollContentsBy(int, int) { layOut(); }

bool VirtualRows::viewportEvent(QEvent* event) {
    // A row's widget changed its size (a tile opening): measure again.
    if (event->type() == QEvent::LayoutRequest) layOut();
    return QAbstractScrollArea::viewportEvent(event);
}

int VirtualRows::heightOf(std::size_t index) const {
    if (heights_[index] >= 0) return heights_[index];
    const auto it = kindHeights_.find(rows_[index].kind);
    return it == kindHeights_.end() ? unknownHeight : it->second;
}

void VirtualRows::recomputeTops() {
    topsStale_ = false;
    tops_.resize(rows_.size() + 1);
    tops_[0] = 0;
    // Most rows were never measured: their kind's height, looked up once per run of a kind.
    int kind = 0;
    int kindHeight = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        int height = heights_[i];
        if (height < 0) {
            if (kindHeight < 0 || rows_[i].kind != kind) {
                kind = rows_[i].kind;
                kindHeight = heightOf(i);
            }
            height = kindHeight;
        }
        tops_[i + 1] = tops_[i] + height;
    }
    QScrollBar& bar = *verticalScrollBar();
    const int page = viewport()->height();
    bar.setPageStep(page);
    bar.setRange(0, static_cast<int>(std::max<std::int64_t>(0, tops_.back() - page)));
}

void VirtualRows::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    layOut();
}

void VirtualRows::layOut() {
    if (layingOut_) return;
    if (topsStale_) recomputeTops();
    // Rows get widgets once the list is shown: made in a list not yet in its
    // window (a tab in the background), each would be styled again, and
    // measured again, when the list joins it.
    if (!isVisible()) return;
    layingOut_ = true;
    // Rows measured for the first time move the rows below them; a few
    // passes settle that (each measures only rows newly in sight).
    for (int pass = 0; pass < 4 && placeShown(); ++pass) recomputeTops();
    layingOut_ = false;
}

void VirtualRows::drop(QWidget* widget) {
    // Later: the row may be dropped from inside its own event handler.
    widget->hide();
    widget->deleteLater();
}

QWidget* VirtualRows::widgetFor(std::size_t index) {
    auto& spares = spares_[rows_[index].kind];
    // The widget that showed this row's key before, if any, is offered
    // first: after a reload the key most likely stands for the same record,
    // which a widget that shows only its own record takes again.
    if (const auto own = std::ranges::find(spares, rows_[index].key, &Spare::key); own != spares.end()) {
        std::iter_swap(own, spares.end() - 1);
    }
    while (!spares.empty()) {
        QWidget* spare = spares.back().widget;
        spares.pop_back();
        if (reuse_ && reuse_(spare, index)) return spare;
        drop(spare);
    }
    QWidget* made = make_(index);
    made->setParent(viewport());
    return made;
}

bool VirtualRows::placeShown() {
    const int width = viewport()->width();
    const std::int64_t top = verticalScrollBar()->value();
    const std::int64_t bottom = top + viewport()->height();
    const auto first = static_cast<std::size_t>(std::upper_bound(tops_.begin() + 1, tops_.end(), top) - (tops_.begin() + 1));
    std::size_t end = first;
    std::unordered_set<std::uint64_t> inSight;
    for (; end < rows_.size() && tops_[end] < bottom; ++end) inSight.insert(rows_[end].key);
    // Widgets of rows gone from sight first, so that the rows coming in can take them.
    for (auto it = widgets_.begin(); it != widgets_.end();) {
        if (inSight.contains(it->first)) {
            ++it;
            continue;
        }
        if (reuse_) {
            // Left shown: a widget reused at once costs no hiding and showing.
            spares_[it->second.kind].push_back({it->first, it->second.widget});
        } else {
            drop(it->second.widget);
        }
        it = widgets_.erase(it);
    }
    bool heightsChanged = false;
    for (std::size_t i = first; i < end; ++i) {
        auto made = widgets_.find(rows_[i].key);
        if (made == widgets_.end()) made = widgets_.emplace(rows_[i].key, Made{widgetFor(i), rows_[i].kind}).first;
        QWidget& widget = *made->second.widget;
        const int height = measure(widget, width);
        if (height != heights_[i]) {
            // A first measure that matches the guess moves nothing below.
            if (height != heightOf(i)) heightsChanged = true;
            heights_[i] = height;
            kindHeights_.emplace(rows_[i].kind, height);
        }
        widget.setGeometry(0, static_cast<int>(tops_[i] - top), width, height);
        widget.show();
    }
    for (auto& [kind, spares] : spares_) {
        for (const Spare& spare : spares) spare.widget->hide();
    }
    return heightsChanged;
}

}  // namespace corvala

#include "moc_virtual_rows.cpp"
