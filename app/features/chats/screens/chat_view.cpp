/*
 * Shows a chat as a list whose message heights start as estimates and become exact near the
 * visible part. One layout routine serves measuring, painting and link look-up, so the three agree
 * on where a row's parts lie. After a layout or a scroll the view has nearby rows measured, lays
 * the list out again when a height changed, and then puts the newest end, the held row or the top
 * row back in place. Two flags mark the scrolls that holding and measuring cause, so that these do
 * not release the held row.
 */
#include "app/features/chats/screens/chat_view.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>

#include "app/features/chats/screens/chat_text.h"
#include "app/ui/styles/design.h"

namespace corvala {

namespace {

constexpr int sideMargin = 12;
constexpr int rowGap = 4;
constexpr int padX = 12;
constexpr int padY = 8;
constexpr int radius = 20;
constexpr int timeGap = 5;
constexpr int avatarSize = 28;
constexpr int avatarGap = 8;
constexpr int headerHeight = 32;

QFont textFont(bool emojiOnly) {
    QFont font = QApplication::font();
    if (emojiOnly) {
        // Line metrics of the emoji face itself, not the much taller ones of a fallback.
        font.setFamilies({QStringLiteral("Noto Color Emoji"), font.family()});
        font.setPixelSize(36);
    } else {
        font.setPixelSize(14);
    }
    return font;
}

QFont smallFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    return font;
}

// Lays the text out in lines no wider than width; returns the size it takes.
QSize layOutText(QTextLayout& layout, qreal width) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The natural width leaves out the unused rest of the line, so a short message gets a
        // narrow bubble.
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {qCeil(widest), qCeil(y)};
}

// The widest a bubble gets in a row of the width.
int maxBubbleWidth(int rowWidth) { return qMax(80, (rowWidth - 2 * sideMargin - avatarSize - avatarGap) * 3 / 4); }

int bubblePadding(const ChatRow& row) { return row.emojiOnly ? 0 : padX; }

// A message row's height around its text's.
int messageRowHeight(const ChatRow& row, int textHeight, int small) {
    const int nameHeight = row.authorName.isEmpty() ? 0 : small + 2;
    // The sum has to follow the y steps of layOut, or rows overlap or gape. With a text of 17,
    // small text of 14 and no name it is 4 + 0 + 17 + 16 + 5 + 14 + 4 = 60; a name adds 16.
    return rowGap + nameHeight + textHeight + (row.emojiOnly ? 0 : 2 * padY) + timeGap + small + rowGap;
}

// Takes the first letters of at most two words, so "anna maria smith" gives "AM"; a name of spaces
// alone gives "?".
QString initials(const QString& name) {
    QString out;
    for (const auto& word : name.split(u' ', Qt::SkipEmptyParts)) {
        out += word.at(0).toUpper();
        if (out.size() == 2) break;
    }
    return out.isEmpty() ? QStringLiteral("?") : out;
}

QString timeText(std::int64_t ms) {
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).time(), QStringLiteral("H:mm:ss"));
}

}  // namespace

// Places of a row's parts, in the coordinates of the rectangle given to layOut. The name and
// avatar rectangles stay empty when the row carries no name.
struct ChatRowDelegate::Geometry {
    QRect name;
    QRect avatar;
    QRect bubble;
    QPointF textOrigin;
    QRect time;
    int height = 0;
};

ChatRowDelegate::ChatRowDelegate(const ChatRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent),
      model_(model),
      textMetrics_(textFont(false)),
      emojiMetrics_(textFont(true)),
      smallHeight_(QFontMetrics(smallFont()).height()) {
    // These heights go by row number, which means nothing after a reset. The measured ones go by
    // message id and stay usable.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] { shownHeights_.clear(); });
}

// The caller owns the layout and gets it back filled with lines, which paint draws and linkAt
// searches.
ChatRowDelegate::Geometry ChatRowDelegate::layOut(const ChatRow& row, const QRect& rect, QTextLayout& layout) const {
    Geometry g;
    int y = rect.top() + rowGap;
    const bool named = !row.authorName.isEmpty();
    // Room for the avatar is kept in every row of the other party, named or not, so the bubbles of
    // a group line up.
    const int left = rect.left() + sideMargin + (row.own ? 0 : avatarSize + avatarGap);
    const int maxBubble = maxBubbleWidth(rect.width());
    if (named) {
        g.name = QRect(left, y, maxBubble, smallHeight_);
        y += smallHeight_ + 2;
    }
    layout.setText(row.text);
    layout.setFont(textFont(row.emojiOnly));
    const int pad = bubblePadding(row);
    // In a row 400 wide the bubble may take (400 - 24 - 28 - 8) * 3 / 4 = 255, which leaves 231
    // for text after the padding.
    const QSize textSize = layOutText(layout, maxBubble - 2 * pad);
    const int bubbleWidth = textSize.width() + 2 * pad;
    const int bubbleHeight = textSize.height() + (row.emojiOnly ? 0 : 2 * padY);
    const int bubbleLeft = row.own ? rect.right() - sideMargin - bubbleWidth : left;
    g.bubble = QRect(bubbleLeft, y, bubbleWidth, bubbleHeight);
    g.textOrigin = QPointF(bubbleLeft + pad, y + (row.emojiOnly ? 0 : padY));
    if (named) g.avatar = QRect(rect.left() + sideMargin, y, avatarSize, avatarSize);
    y += bubbleHeight + timeGap;
    // Spans the widest bubble rather than the actual one, since a one-letter bubble is narrower
    // than its time.
    g.time = QRect(row.own ? rect.right() - sideMargin - maxBubble : left, y, maxBubble, smallHeight_);
    g.height = messageRowHeight(row, textSize.height(), smallHeight_);
    return g;
}

int ChatRowDelegate::widthFor(const QStyleOptionViewItem& option) const {
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    if (width != heightsWidth_) {
        // The scroll bar coming and going switches between two widths.
        std::swap(heights_, otherHeights_);
        // Going from 400 to 385 sets the heights for 400 aside, and going back to 400 swaps them
        // in again with nothing lost. A third width then replaces the set for 385, the one not
        // used last.
        std::swap(heightsWidth_, otherWidth_);
        if (width != heightsWidth_) {
            heights_.clear();
            heightsWidth_ = width;
        }
        // The heights given by row hold for one width only; sizeHint fills them again as it is
        // asked.
        shownHeights_.clear();
    }
    return width;
}

// Lines from the length at the font's average advance, one more per line break.
int ChatRowDelegate::estimatedHeight(const ChatRow& row, int width) const {
    const QFontMetrics& metrics = row.emojiOnly ? emojiMetrics_ : textMetrics_;
    const int textWidth = qMax(1, maxBubbleWidth(width) - 2 * bubblePadding(row));
    const auto length = static_cast<int>(row.text.size());
    // Adding textWidth - 1 rounds the division up: 100 characters of 7 pixels in 231 give (700 +
    // 230) / 231 = 4 lines, and two line breaks make it 6. An empty text still counts as one line.
    const int lines = qMax(1, (length * metrics.averageCharWidth() + textWidth - 1) / textWidth) +
                      static_cast<int>(row.text.count(u'\n'));
    return messageRowHeight(row, lines * metrics.height(), smallHeight_);
}

int& ChatRowDelegate::shownHeight(int rowIndex) const {
    // Sized at the first request after a clear. The reference returned is good only until the next
    // clear, so callers use it at once.
    if (shownHeights_.empty()) shownHeights_.assign(static_cast<std::size_t>(model_.rowCount()), 0);
    return shownHeights_.at(static_cast<std::size_t>(rowIndex));
}

QSize ChatRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ChatRow& row = model_.row(index.row());
    if (row.kind != ChatRow::Kind::message) return {option.rect.width(), headerHeight};
    // Has to come before shownHeight, because a new width clears the vector that the reference
    // points into.
    const int width = widthFor(option);
    int& shown = shownHeight(index.row());
    // The first answer is stored and repeated until measure replaces it, so the height the view
    // was told is known when the exact one arrives.
    if (shown == 0) {
        const auto known = heights_.find(row.messageId);
        shown = known != heights_.end() ? known->second : estimatedHeight(row, width);
    }
    return {width, shown};
}

bool ChatRowDelegate::measured(int rowIndex) const {
    const ChatRow& row = model_.row(rowIndex);
    // Headers have a fixed height and so count as measured from the start.
    return row.kind != ChatRow::Kind::message || heights_.contains(row.messageId);
}

bool ChatRowDelegate::measure(int rowIndex) const {
    if (measured(rowIndex)) return false;
    const ChatRow& row = model_.row(rowIndex);
    const int width = heightsWidth_ > 0 ? heightsWidth_ : 400;
    QTextLayout layout;
    // A rectangle of no height will do, as layOut reads only its position and width.
    const int height = layOut(row, QRect(0, 0, width, 0), layout).height;
    heights_.emplace(row.messageId, height);
    int& shown = shownHeight(rowIndex);
    // An estimate of 102 against a layout of 85 is a change. A row still at 0 was never given a
    // height, so no placed row has to move.
    const bool changed = shown != 0 && shown != height;
    shown = height;
    return changed;
}

void ChatRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ChatRow& row = model_.row(index.row());
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    const QColor ownColour = colours.grey();
    const QColor peerColour = colours.darkBlue();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (row.kind != ChatRow::Kind::message) {
        painter->setFont(smallFont());
        painter->setPen(row.kind == ChatRow::Kind::unread ? colours.blue() : colours.grey());
        painter->drawText(option.rect, Qt::AlignCenter, row.text);
        painter->restore();
        return;
    }
    QTextLayout layout;
    const Geometry g = layOut(row, option.rect, layout);
    if (option.state & QStyle::State_Selected) {
        QColor selection = colours.blue();
        selection.setAlpha(40);
        painter->fillRect(option.rect, selection);
    }
    if (!row.emojiOnly) {
        QPainterPath path;
        path.addRoundedRect(g.bubble, radius, radius);
        // The bottom corner on the author's side is square.
        const QRect corner = row.own ? QRect(g.bubble.right() - radius, g.bubble.bottom() - radius, radius + 1, radius + 1)
                                     : QRect(g.bubble.left(), g.bubble.bottom() - radius, radius + 1, radius + 1);
        QPainterPath square;
        // Limited to the lower half so that a low bubble keeps its upper corner round: at a height
        // of 33 the square would start 12 pixels down, and the cut moves that to 16.
        square.addRect(corner.intersected(g.bubble.adjusted(0, g.bubble.height() / 2, 0, 1)));
        painter->fillPath(path.united(square), row.own ? ownColour : peerColour);
    }
    // Link formats are passed to draw instead of being set on the layout, so the lines break just
    // as they did when the row was measured.
    QList<QTextLayout::FormatRange> formats;
    for (const auto& link : chat_text::findLinks(row.text)) {
        QTextCharFormat format;
        format.setFontUnderline(true);
        format.setForeground(colours.paleBlue());
        formats.append({link.start, link.length, format});
    }
    // Emoji-only rows have no bubble behind them, so they take the palette's text colour instead
    // of white.
    painter->setPen(row.emojiOnly ? option.palette.color(QPalette::Text) : colours.white());
    layout.draw(painter, g.textOrigin, formats);
    painter->setFont(smallFont());
    painter->setPen(colours.grey());
    painter->drawText(g.time, (row.own ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, timeText(row.createdAt));
    if (!row.authorName.isEmpty()) {
        painter->drawText(g.name, Qt::AlignLeft | Qt::AlignVCenter, row.authorName);
        painter->setPen(Qt::NoPen);
        painter->setBrush(peerColour);
        painter->drawEllipse(g.avatar);
        painter->setPen(colours.white());
        painter->drawText(g.avatar, Qt::AlignCenter, initials(row.authorName));
    }
    painter->restore();
}

std::optional<QUrl> ChatRowDelegate::linkAt(const QRect& rowRect, int rowIndex, QPoint point) const {
    const ChatRow& row = model_.row(rowIndex);
    if (row.kind != ChatRow::Kind::message) return std::nullopt;
    QTextLayout layout;
    const Geometry g = layOut(row, rowRect, layout);
    // The lines of the layout count from the text's origin, so the point is moved into those
    // coordinates first.
    const QPointF inText = QPointF(point) - g.textOrigin;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (!line.rect().contains(inText)) continue;
        // Asks for the character under the point, not the nearest gap between two, so the right
        // half of a link's last letter still belongs to the link.
        const int position = line.xToCursor(inText.x(), QTextLine::CursorOnCharacter);
        for (const auto& link : chat_text::findLinks(row.text)) {
            if (position >= link.start && position < link.start + link.length) return QUrl(link.url);
        }
    }
    return std::nullopt;
}

ChatView::ChatView(QWidget* parent)
    : QListView(parent),
      delegate_(new ChatRowDelegate(model_, this)),
      openLink_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    // The delegate has been connected to modelReset since its construction, so it drops its
    // heights by row before the view's own slots handle a reset.
    setModel(&model_);
    setItemDelegate(delegate_);
    setVerticalScrollMode(ScrollPerPixel);
    setResizeMode(Adjust);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The range grows as rows are laid out, which would leave the view short of its place; a held
    // row goes before the newest end.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (heldRow_) {
            holdAtTop(*heldRow_);
        } else if (atNewestEnd_) {
            verticalScrollBar()->setValue(maximum);
        }
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        QScrollBar& bar = *verticalScrollBar();
        // A scroll that neither holdAtTop nor measuring caused ends the hold.
        if (!placing_ && !measuring_) heldRow_.reset();
        // Where the scroll went decides whether measuring keeps the newest end or the sight.
        atNewestEnd_ = bar.value() == bar.maximum();
        measureNearSight();
        // Read again, because measuring may have changed both the value and the maximum.
        const int value = bar.value();
        atNewestEnd_ = value == bar.maximum();
        reportSeen();
        // A list that fits the viewport has a maximum of 0 and would otherwise count as being at
        // its oldest end.
        if (value == bar.minimum() && bar.maximum() > 0) emit oldestEndReached();
    });
}

void ChatView::showRows(std::vector<ChatRow> rows) {
    // Resetting the model can move the scroll bar, and its slot then overwrites the flag, so the
    // state from before is kept and put back.
    const bool atNewest = atNewestEnd_;
    model_.setRows(std::move(rows));
    atNewestEnd_ = atNewest;
    if (atNewest) scrollToBottom();
    // New rows can come into sight without the scroll value changing, in which case the slot does
    // not run.
    reportSeen();
}

void ChatView::holdAtTop(int row) {
    heldRow_ = row;
    placing_ = true;
    // The row's top is relative to the viewport: at value 500 with the row 120 down, 620 brings it
    // to the top. The bar clamps this to its range, and the rangeChanged slot tries again when the
    // range changes.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + visualRect(model_.index(row)).top());
    placing_ = false;
}

void ChatView::doItemsLayout() {
    QListView::doItemsLayout();
    measureNearSight();
}

std::vector<int> ChatView::rowsNearSight(int topRow, int reach) const {
    std::vector<int> rows;
    // With a viewport of 600 and a reach of 600, rows count whose bottom is at -600 or lower and
    // whose top is at 1200 or higher up. Both walks stop at the first row outside.
    for (int row = topRow; row >= 0 && visualRect(model_.index(row)).bottom() >= -reach; --row) rows.push_back(row);
    const int below = viewport()->height() + reach;
    for (int row = topRow + 1; row < model_.rowCount() && visualRect(model_.index(row)).top() <= below; ++row) {
        rows.push_back(row);
    }
    return rows;
}

void ChatView::measureNearSight() {
    const QModelIndex top = indexAt(QPoint(0, 0));
    // Layout and scrolling below lead back here through the scroll bar's slots, and the flag stops
    // that; an empty list has no top row.
    if (measuring_ || !top.isValid()) return;
    // Once a row within a page is not measured, those within two pages are,
    // so a scroll by pages lays all rows out again only every other page.
    const int page = viewport()->height();
    const auto near = rowsNearSight(top.row(), page);
    if (std::ranges::all_of(near, [this](int row) { return delegate_->measured(row); })) return;
    bool changed = false;
    // The call stands before the "or" so that it runs for each row; the other way round, the first
    // change would skip the rest.
    for (const int row : rowsNearSight(top.row(), 2 * page)) changed = delegate_->measure(row) || changed;
    // Another round needs a row whose height was not known before, so the repeat at the end runs
    // out.
    if (!changed) return;
    const int topBefore = visualRect(top).top();
    measuring_ = true;
    // Calls the base class directly, as the override would start measuring again.
    QListView::doItemsLayout();
    if (!atNewestEnd_ && !heldRow_) {
        QScrollBar& bar = *verticalScrollBar();
        // If rows above grew by 55, the top row moves from -30 to 25, and adding 55 to the value
        // takes it back. The newest end and a held row are left to the rangeChanged slot.
        bar.setValue(bar.value() + visualRect(top).top() - topBefore);
    }
    measuring_ = false;
    // The new place may bring rows not yet measured near the sight.
    measureNearSight();
}

std::optional<int> ChatView::unreadRow() const {
    for (int i = 0; i < model_.rowCount(); ++i) {
        if (model_.row(i).kind == ChatRow::Kind::unread) return i;
    }
    return std::nullopt;
}

void ChatView::reportSeen() {
    const QRect sight = viewport()->rect();
    for (QModelIndex index = indexAt(sight.topLeft()); index.isValid(); index = index.siblingAtRow(index.row() + 1)) {
        const QRect rect = visualRect(index);
        if (rect.top() > sight.bottom()) break;
        const ChatRow& row = model_.row(index.row());
        // Doubling avoids rounding a half: of a row 61 high, 31 visible pixels are enough and 30
        // are not. A message is reported again at each call while it stays in sight, so receivers
        // must accept repeats.
        if (row.kind == ChatRow::Kind::message && rect.intersected(sight).height() * 2 >= rect.height()) {
            emit messageSeen(row.messageId);
        }
    }
}

std::optional<QUrl> ChatView::linkAt(QPoint point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) return std::nullopt;
    return delegate_->linkAt(visualRect(index), index.row(), point);
}

void ChatView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    if (auto url = linkAt(event->position().toPoint())) openLink_(*url);
}

void ChatView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        QStringList texts;
        auto selected = selectionModel()->selectedRows();
        // The selection need not come in row order; sorting makes the copied text read from oldest
        // to newest. Selected headers are copied too.
        std::ranges::sort(selected, [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
        for (const auto& index : selected) texts << model_.row(index.row()).text;
        QApplication::clipboard()->setText(texts.join(u'\n'));
        return;
    }
    QListView::keyPressEvent(event);
}

void ChatView::resizeEvent(QResizeEvent* event) {
    // Drops the measured heights of both widths. The heights by row stay until widthFor meets
    // another width, so when only the view's height changed, measuring again finds the same
    // numbers and nothing moves.
    delegate_->forgetHeights();
    QListView::resizeEvent(event);
}

}  // namespace corvala

#include "moc_chat_view.cpp"
