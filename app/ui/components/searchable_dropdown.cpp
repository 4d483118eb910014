/*
 * Acts as a button that opens a popup with a search field over a scrolling list of rows. Opening,
 * typing and new entries for an open popup lead to relist(), which rebuilds the rows from
 * entries_, records their indexes in listed_ and sizes the popup. One event filter serves both the
 * popup, whose hiding resets the search, and the rows, where a left release makes the choice. Rows
 * carry their index as a property, by which a release is traced back to its entry.
 */
#include "app/ui/components/searchable_dropdown.h"

#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/ui/styles/design.h"

namespace components {
namespace {

const char* const entryIndex = "corvalaEntryIndex";

}  // namespace

SearchableDropdown::SearchableDropdown(DropdownLook look, QWidget* parent)
    : QAbstractButton(parent), look_(look), popup_(new QFrame(this, Qt::Popup)), search_(new QLineEdit(popup_)),
      rows_(new QWidget), rowsLayout_(new QVBoxLayout(rows_)) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(look_.closedSize);
    connect(this, &QAbstractButton::clicked, this, &SearchableDropdown::openPopup);

    const styles::BaseColors& colours = styles::DesignStorage::colors();
    popup_->setObjectName(QStringLiteral("searchableDropdownPopup"));
    popup_->setStyleSheet(QStringLiteral("#searchableDropdownPopup { background: %1; border: 1px solid %2; }")
                              .arg(colours.white().name(), colours.lightGrey().name()));
    auto* column = new QVBoxLayout(popup_);
    // The style sheet's border is the frame's own margin.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchArea = new QWidget;
    searchArea->setFixedHeight(look_.searchAreaHeight);
    auto* searchRow = new QVBoxLayout(searchArea);
    searchRow->setContentsMargins(look_.sideInset / 2, 0, look_.sideInset / 2, 0);
    search_->setFont(styles::DesignStorage::textStyles().regular14());
    searchRow->addWidget(search_, 0, Qt::AlignVCenter);
    column->addWidget(searchArea);

    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(rows_);
    column->addWidget(scroll, 1);

    popup_->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The list is rebuilt before the signal, so a receiver that calls listedEntries() sees the
        // new result.
        relist();
        emit searchTextChanged(text);
    });
}

void SearchableDropdown::setShown(const QString& text, const QColor& colour, const QFont& font) {
    shown_ = text;
    shownColour_ = colour;
    setFont(font);
    update();
}

void SearchableDropdown::setSearchHint(const QString& hint) { search_->setPlaceholderText(hint); }

void SearchableDropdown::setEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    // A closed popup can wait, as openPopup() lists the entries anew.
    if (isPopupOpen()) relist();
}

void SearchableDropdown::openPopup() {
    // Also sets the popup's size, so it comes before show().
    relist();
    popup_->move(mapToGlobal(QPoint(0, height())));
    popup_->show();
    search_->setFocus();
}

void SearchableDropdown::closePopup() { popup_->hide(); }

bool SearchableDropdown::isPopupOpen() const { return popup_->isVisible(); }

QString SearchableDropdown::searchText() const { return search_->text(); }

void SearchableDropdown::setSearchText(const QString& text) { search_->setText(text); }

std::vector<int> SearchableDropdown::listedEntries() const { return listed_; }

void SearchableDropdown::relist() {
    // Later: a row may be the one whose press is being handled.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // Deletion waits for the event loop, so the row is hidden to vanish at once.
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    listed_.clear();
    const QString wanted = search_->text().toLower();
    for (int index = 0; index < static_cast<int>(entries_.size()); ++index) {
        // An empty search is contained in every text, so it lists all entries.
        if (!entries_[index].filterText.toLower().contains(wanted)) continue;
        // Has to give a fresh widget at each call, because the previous rows are queued for
        // deletion.
        QWidget* row = entries_[index].build();
        row->setFixedHeight(look_.entryHeight);
        // The index in entries_, not the place in the list: if just the third entry matches, its
        // row carries 2.
        row->setProperty(entryIndex, index);
        row->setCursor(Qt::PointingHandCursor);
        row->installEventFilter(this);
        rowsLayout_->addWidget(row);
        listed_.push_back(index);
    }
    rowsLayout_->addStretch();
    const int listHeight = static_cast<int>(listed_.size()) * look_.entryHeight;
    // With a search area of 40, rows of 30, a frame width of 1 and a maximum of 200, three rows
    // give 40 + 90 + 2 = 132; ten would need 342 and scroll within 200.
    popup_->setFixedSize(width(), std::min(look_.searchAreaHeight + listHeight + 2 * popup_->frameWidth(), look_.popupMaxHeight));
}

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popup_ && event->type() == QEvent::Hide) {
        // Clearing a non-empty search emits textChanged, so searchTextChanged with an empty text
        // goes out before popupClosed.
        search_->clear();
        emit popupClosed();
    } else if (event->type() == QEvent::MouseButtonRelease && watched->property(entryIndex).isValid()) {
        auto* release = static_cast<QMouseEvent*>(event);
        auto* row = static_cast<QWidget*>(watched);
        if (release->button() == Qt::LeftButton && row->rect().contains(release->position().toPoint())) {
            // Read before closing, since closing may clear the search and discard this row. chosen
            // follows popupClosed.
            const int index = row->property(entryIndex).toInt();
            closePopup();
            emit chosen(index);
            return true;
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

void SearchableDropdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = styles::DesignStorage::colors().grey();
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    // Moved half a pixel inwards, the 1 px line covers whole pixels instead of straddling two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    const QRect textArea = rect().adjusted(look_.sideInset, 0, -look_.sideInset, 0);
    painter.setPen(shownColour_);
    painter.setFont(font());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(shown_, Qt::ElideRight, textArea.width()));
}

}  // namespace components

#include "moc_searchable_dropdown.cpp"
