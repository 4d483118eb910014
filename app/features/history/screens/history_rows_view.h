#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>

namespace corvala {

class HistoryListModel;
class HistoryRowDelegate;

// The rows of one history list, painted from their entries: no row has a
// widget of its own but the open one, whose body (an index widget) sits
// below its painted header. As tall as its rows (so that a note can follow
// them) until the room runs out; then it scrolls.
class HistoryRowsView : public QListView {
    Q_OBJECT
public:
    explicit HistoryRowsView(HistoryListModel& model, QWidget* parent = nullptr);
    ~HistoryRowsView() override;

    void setQuery(const QString& query);
    int openRow() const { return open_.isValid() ? open_.row() : -1; }
    QWidget* openBody() const { return body_; }
    // Shows body below the row's header, dropping the open row's body; a
    // null body closes the open row.
    void setOpenBody(int row, QWidget* body);
    // The header of a row in the viewport's coordinates.
    QRect headerRect(int row);

    QSize sizeHint() const override;

signals:
    void headerClicked(int row);
    void menuRequested(int row, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row whose header is at a point of the viewport; -1 for none.
    int headerAt(QPoint point) const;
    void contentChanged();

    HistoryListModel& model_;
    HistoryRowDelegate* delegate_;
    QPersistentModelIndex open_;
    QPointer<QWidget> body_;
    int pressedRow_ = -1;
};

}  // namespace corvala
