#pragma once

#include <QFontMetrics>
#include <QListView>
#include <QStyledItemDelegate>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/features/chats/screens/chat_rows.h"

class QTextLayout;

namespace corvala {

// Paints chat rows as plain text (peer text never becomes markup): bubbles,
// headers, names with initials avatars, enlarged emoji, underlined links.
// A message's height is estimated from its length until the view measures
// it; measured heights are kept per message and width, so only rows that
// come near the sight cost a text layout.
class ChatRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ChatRowDelegate(const ChatRowModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Lays the row out at the width of the last layout; true when its height
    // differs from the one sizeHint gave before.
    bool measure(int row) const;
    bool measured(int row) const;
    // The address of the link under the point of a row, if any.
    std::optional<QUrl> linkAt(const QRect& rowRect, int row, QPoint point) const;
    void forgetHeights() {
        heights_.clear();
        otherHeights_.clear();
    }

private:
    struct Geometry;
    Geometry layOut(const ChatRow& row, const QRect& rect, QTextLayout& layout) const;
    int widthFor(const QStyleOptionViewItem& option) const;
    int estimatedHeight(const ChatRow& row, int width) const;
    // The height sizeHint gives the row, 0 until asked.
    int& shownHeight(int row) const;

    const ChatRowModel& model_;
    const QFontMetrics textMetrics_;
    const QFontMetrics emojiMetrics_;
    const int smallHeight_;
    // What sizeHint gives each row of the model, 0 until asked; heights_
    // holds the measured ones per message.
    mutable std::vector<int> shownHeights_;
    mutable std::unordered_map<std::string, int> heights_;
    mutable int heightsWidth_ = -1;
    // The heights at the width before.
    mutable std::unordered_map<std::string, int> otherHeights_;
    mutable int otherWidth_ = -1;
};

// The list of a chat, newest at the bottom, kept at the newest end until the
// user scrolls away from it. Rows near the sight are measured after each
// layout and scroll, keeping the newest end, the held row or else the top row
// of the sight in place when measured heights move them. It reports the messages whose
// rows are at least half in sight after each scroll or new message, and the
// scroll reaching the oldest end.
class ChatView : public QListView {
    Q_OBJECT
public:
    explicit ChatView(QWidget* parent = nullptr);

    void showRows(std::vector<ChatRow> rows);
    const ChatRowModel& rows() const { return model_; }
    // Row of the unread header, when there is one.
    std::optional<int> unreadRow() const;
    // Opens a clicked link; the desktop's handler by default.
    void setLinkOpener(std::function<void(const QUrl&)> opener) { openLink_ = std::move(opener); }
    void reportSeen();
    // Keeps the row at the top while rows are laid out, until the user scrolls.
    void holdAtTop(int row);
    // The address of the link under a point of the viewport, if any.
    std::optional<QUrl> linkAt(QPoint point) const;

signals:
    void messageSeen(const std::string& messageId);
    void oldestEndReached();

protected:
    void doItemsLayout() override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Measures the rows near the sight; lays out again when a height changed.
    void measureNearSight();
    // Rows from the top one of the sight up and down, while within reach pixels of the sight.
    std::vector<int> rowsNearSight(int topRow, int reach) const;

    ChatRowModel model_;
    ChatRowDelegate* delegate_;
    std::function<void(const QUrl&)> openLink_;
    // At the newest end, the view stays there while rows are laid out in
    // batches after it shows and while new rows come.
    bool atNewestEnd_ = true;
    std::optional<int> heldRow_;
    bool placing_ = false;
    bool measuring_ = false;
};

}  // namespace corvala
