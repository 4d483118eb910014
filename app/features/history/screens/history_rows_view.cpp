/*
 * Shows a history list as painted rows, with at most one open row that has a real widget below its
 * header. Mouse events are mapped to rows by headerAt(), which leaves out the open body, and go
 * out as signals; the view doesn't open a row by itself but waits for setOpenBody(). Inserted
 * rows, a reset and a body that changes its layout all end in contentChanged(), which has both the
 * rows and the view's own height worked out again.
 */
#include "app/features/history/screens/history_rows_view.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMouseEvent>

#include "app/features/history/screens/history_list_model.h"
#include "app/features/history/screens/history_row_delegate.h"

namespace corvala {

HistoryRowsView::HistoryRowsView(HistoryListModel& model, QWidget* parent)
    : QListView(parent), model_(model), delegate_(new HistoryRowDelegate(model, this)) {
    setModel(&model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Maximum lets a layout make the view lower than its sizeHint() but not higher, so a short
    // list ends at its last row and a long one scrolls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setCursor(Qt::PointingHandCursor);
    // The model announces its changes as inserts and resets only, so these two signals cover them.
    // They are connected after setModel(), so the base view hears of a change first.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &HistoryRowsView::contentChanged);
    connect(&model_, &QAbstractItemModel::modelReset, this, &HistoryRowsView::contentChanged);
    contentChanged();
}

HistoryRowsView::~HistoryRowsView() = default;

void HistoryRowsView::setQuery(const QString& query) {
    delegate_->setQuery(query);
    // The query changes what is painted but not the model, so the view wouldn't repaint on its
    // own.
    viewport()->update();
}

void HistoryRowsView::setOpenBody(int row, QWidget* body) {
    // body_ is a QPointer and reads as null once the body has been destroyed, as happens after a
    // model reset, when the view drops its index widgets.
    if (body_) {
        // Dropped at once: a closed row holds no player, not even until the next turn of the loop.
        QWidget* old = body_;
        // The view must let go of the widget before it is deleted. The view queues a deferred
        // delete for it, which the direct delete below cancels. After a reset open_ is invalid and
        // there is nothing to detach.
        if (open_.isValid()) setIndexWidget(open_, nullptr);
        delete old;
    }
    // A persistent index moves with its row: when an entry is put on top, open row 3 becomes row 4
    // and keeps its body.
    open_ = body ? QPersistentModelIndex(model_.index(row)) : QPersistentModelIndex();
    body_ = body;
    if (body) {
        setIndexWidget(open_, body);
        body->installEventFilter(this);
    }
    contentChanged();
    // The body is placed now, not at the next turn of the loop.
    executeDelayedItemsLayout();
}

QRect HistoryRowsView::headerRect(int row) {
    // Any pending layout is run first; otherwise the rectangle could date from before the last
    // change.
    executeDelayedItemsLayout();
    const QRect rect = visualRect(model_.index(row));
    return {rect.topLeft(), QSize(rect.width(), delegate_->headerHeight())};
}

QSize HistoryRowsView::sizeHint() const {
    // Must agree with the heights the delegate gives: with 20 headers of 40 and an open body of
    // 90, the rows take 890 pixels.
    const int rows = model_.rowCount() * delegate_->headerHeight();
    return {QListView::sizeHint().width(), rows + (body_ ? body_->sizeHint().height() : 0) + 2 * frameWidth()};
}

int HistoryRowsView::headerAt(QPoint point) const {
    const QModelIndex index = indexAt(point);
    // In a row starting at 100 with a header of 40, y 139 is on the header and y 140 belongs to
    // the body, which gives -1.
    if (!index.isValid() || point.y() >= visualRect(index).top() + delegate_->headerHeight()) return -1;
    return index.row();
}

void HistoryRowsView::mousePressEvent(QMouseEvent* event) {
    // The base class isn't called here or on release, so its own press handling doesn't run.
    pressedRow_ = event->button() == Qt::LeftButton ? headerAt(event->position().toPoint()) : -1;
    event->accept();
}

void HistoryRowsView::mouseReleaseEvent(QMouseEvent* event) {
    const int row = event->button() == Qt::LeftButton ? headerAt(event->position().toPoint()) : -1;
    // A click is a left press and release on the same header; letting go over another row does
    // nothing.
    const bool clicked = row >= 0 && row == pressedRow_;
    pressedRow_ = -1;
    event->accept();
    // Sent last, when pressedRow_ is already cleared, since a slot may open or close a row.
    if (clicked) emit headerClicked(row);
}

void HistoryRowsView::contextMenuEvent(QContextMenuEvent* event) {
    const int row = headerAt(event->pos());
    if (row >= 0) emit menuRequested(row, event->globalPos());
    event->accept();
}

bool HistoryRowsView::eventFilter(QObject* watched, QEvent* event) {
    // A LayoutRequest arrives when something inside the body changes its size needs, so the row
    // has to grow or shrink with it.
    if (watched == body_ && event->type() == QEvent::LayoutRequest) contentChanged();
    return QListView::eventFilter(watched, event);
}

void HistoryRowsView::contentChanged() {
    // An empty view would show a stub of its scroll bar above the list's note.
    setVisible(model_.rowCount() > 0);
    // The first call lays out the rows again, the second makes the parent layout ask for
    // sizeHint() again; without it the view would keep its old height.
    scheduleDelayedItemsLayout();
    updateGeometry();
}

}  // namespace corvala

#include "moc_history_rows_view.cpp"
