#pragma once

#include <QStyledItemDelegate>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/features/history/screens/history_call_icon.h"

namespace corvala {

class HistoryListModel;
class HistoryRowHeader;

// Paints each history row as its header (HistoryRowHeader set to the row's
// entry) and makes the open row taller by its body, the view's index
// widget, which it places below the header.
class HistoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    HistoryRowDelegate(const HistoryListModel& model, QObject* parent = nullptr);
    ~HistoryRowDelegate() override;

    void setQuery(const QString& query) { query_ = query; }
    int headerHeight() const { return headerHeight_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    // Read once per entry: an unknown direction is logged once, not at each paint.
    const CallTypeIcon& directionOf(const nimbo::CallHistory& entry) const;

    const HistoryListModel& model_;
    std::unique_ptr<HistoryRowHeader> header_;
    int headerHeight_;
    QString query_;
    mutable std::unordered_map<std::string, CallTypeIcon> directions_;
};

}  // namespace corvala
