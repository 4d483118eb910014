/*
 * Paints every history row with one off-screen header widget: paint() sets it to the row's entry,
 * lays it out at the row's width and copies its picture into the view. A row is as high as the
 * header, plus the body if the view holds one as the row's index widget. The header widget is
 * shared, so whatever differs between rows must be set at each paint.
 */
#include "app/features/history/screens/history_row_delegate.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QPainter>
#include <QPixmap>

#include "app/features/history/screens/history_list_model.h"
#include "app/features/history/screens/history_row_header.h"

namespace corvala {

// The height is measured once, before any entry is set, and then holds for all rows. header_ must
// stay declared before headerHeight_, as members are initialised in that order.
HistoryRowDelegate::HistoryRowDelegate(const HistoryListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), header_(std::make_unique<HistoryRowHeader>()),
      headerHeight_(header_->sizeHint().height()) {}

// Defined here because unique_ptr needs the complete HistoryRowHeader to delete it, and the header
// file only declares that class.
HistoryRowDelegate::~HistoryRowDelegate() = default;

// The returned reference stays valid as the map grows, since unordered_map doesn't move its
// elements.
const CallTypeIcon& HistoryRowDelegate::directionOf(const nimbo::CallHistory& entry) const {
    auto found = directions_.find(entry.id);
    if (found == directions_.end()) found = directions_.emplace(entry.id, getCallTypeIcon(entry)).first;
    return found->second;
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const nimbo::CallHistory& entry = model_.entry(index.row());
    if (option.widget) header_->setFont(option.widget->font());
    header_->setEntry(entry, directionOf(entry), query_);
    header_->resize(option.rect.width(), headerHeight_);
    // The header is never shown, so it can't rely on layout events; its children are placed now,
    // for the new texts and width.
    header_->layout()->activate();
    // Through a pixmap: rendering a widget straight into the painter of a
    // view's viewport ignores where the viewport sits in its window.
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Sized in device pixels to stay sharp: at ratio 2 a header of 300 by 40 gets a 600 by 80
    // pixmap, drawn again as 300 by 40.
    QPixmap row(header_->size() * ratio);
    row.setDevicePixelRatio(ratio);
    row.fill(Qt::transparent);
    // DrawChildren alone leaves out the header's own background, so the view's background shows
    // between the texts.
    header_->render(&row, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(option.rect.topLeft(), row);
}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QWidget* body = view ? view->indexWidget(index) : nullptr;
    // Width 0 is enough, as the list stretches its rows to the viewport.
    return {0, headerHeight_ + (body ? body->sizeHint().height() : 0)};
}

void HistoryRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    // The view places index widgets through this call too; the top headerHeight_ pixels are left
    // free for the painted header.
    editor->setGeometry(option.rect.adjusted(0, headerHeight_, 0, 0));
}

}  // namespace corvala

#include "moc_history_row_delegate.cpp"
