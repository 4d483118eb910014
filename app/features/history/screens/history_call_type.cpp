/*
 * Shows one call kind's history as a list with a status footer below it. The model reports
 * inserted rows, resets and status changes; these reopen the remembered row, rebuild the footer
 * and may ask for another page. Scrolling and range changes of the view's bar lead to the same
 * page request. The open row is remembered by entry id besides its row number, because numbers
 * lose their meaning on a reset. The constructor makes the footer layout before it connects the
 * signals, as showStatus works on it.
 */
#include "app/features/history/screens/history_call_type.h"

#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/history/screens/history_list_model.h"
#include "app/features/history/screens/history_party.h"
#include "app/features/history/screens/history_row_body.h"
#include "app/features/history/screens/history_rows_view.h"
#include "app/features/history/state/history_view_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/messages.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/icon_storage.h"
#include "platform/core/guarded.h"
#include "platform/overlays/context_menu_host.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// Rows closer than this to the bottom of the view ask for the next page.
constexpr int kFetchAheadPx = 200;
constexpr int kNoteWidth = 360;

}  // namespace

HistoryMessage::HistoryMessage(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setObjectName(QStringLiteral("message"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 15, 16, 8);
    auto* note = new components::StaticTextMessage(components::StaticTextMessageType::error, text);
    // A wrapping label would be laid out at its guessed width and lose its
    // second line: a note is as wide as its text, up to the list's width.
    if (auto* label = note->findChild<QLabel*>()) {
        // The 2 px are slack over the measured text: 200 px of text gives a minimum of 202, while
        // 500 px is held to 360 and wraps.
        label->setMinimumWidth(std::min(label->fontMetrics().horizontalAdvance(text) + 2, kNoteWidth));
    }
    column->addWidget(note, 0, Qt::AlignHCenter);
}

HistoryCallType::HistoryCallType(platform::state::Scope& scope, CallType kind, QWidget* parent)
    : QWidget(parent), scope_(scope), model_(new HistoryListModel(scope, kind, this)),
      view_(new HistoryRowsView(*model_)) {
    setObjectName(QString::fromStdString(std::string(platform::enumName(kind))));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(view_);
    footer_ = new QVBoxLayout;
    column->addLayout(footer_);
    column->addStretch(1);

    // The remembered entry may arrive with a later page, so each inserted range is searched for
    // it.
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { reopenAmong(first, last); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // Closes the body in the view only and keeps expandedId_, which the search that follows
        // needs; setOpenRow(-1) would forget the entry.
        view_->setOpenBody(-1, nullptr);
        reopenAmong(0, model_->rowCount() - 1);
    });
    connect(model_, &HistoryListModel::statusChanged, this, &HistoryCallType::showStatus);
    connect(view_, &HistoryRowsView::headerClicked, this,
            [this](int row) { setOpenRow(row == openRow() ? -1 : row); });
    connect(view_, &HistoryRowsView::menuRequested, this, &HistoryCallType::openMenu);
    const QScrollBar* bar = view_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &HistoryCallType::fetchMoreWhenAtEnd);
    // The range also changes without scrolling, for instance when rows are added or the widget is
    // resized, and that too can bring the end into reach.
    connect(bar, &QScrollBar::rangeChanged, this, &HistoryCallType::fetchMoreWhenAtEnd);

    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        // The value is not used here: watching it makes this block run again when the texts
        // change, and showStatus then reads the new ones.
        ref.watch(textsProvider);
        query_ = QString::fromStdString(ref.watch(searchQueryProvider));
        view_->setQuery(query_);
        showStatus();
    });
    showStatus();
}

HistoryCallType::~HistoryCallType() = default;

int HistoryCallType::rowCount() const { return model_->rowCount(); }

const nimbo::CallHistory& HistoryCallType::entry(int row) const { return model_->entry(row); }

int HistoryCallType::openRow() const { return view_->openRow(); }

// The cast relies on this class passing setOpenBody nothing but a HistoryRowBody or null.
HistoryRowBody* HistoryCallType::openBody() const { return static_cast<HistoryRowBody*>(view_->openBody()); }

HistoryMessage* HistoryCallType::message() const {
    // The footer holds at most one widget, so item 0 is enough; for the progress ring the cast
    // gives null.
    return footer_->count() == 0 ? nullptr : qobject_cast<HistoryMessage*>(footer_->itemAt(0)->widget());
}

// The id is stored along with opening the row and cleared on closing, so a row the user closed
// does not come back after a reload. Any row from 0 up must be a valid index, as entry() is called
// with it unchecked.
void HistoryCallType::setOpenRow(int row) {
    if (row == openRow()) return;
    if (row < 0) {
        expandedId_.reset();
        view_->setOpenBody(-1, nullptr);
        return;
    }
    expandedId_ = entry(row).id;
    view_->setOpenBody(row, new HistoryRowBody(scope_, entry(row)));
}

void HistoryCallType::reopenAmong(int first, int last) {
    // A row that is already open is left alone, so inserted rows never replace it.
    if (!expandedId_ || openRow() >= 0) return;
    for (int row = first; row <= last; ++row) {
        if (entry(row).id == *expandedId_) {
            view_->setOpenBody(row, new HistoryRowBody(scope_, entry(row)));
            return;
        }
    }
}

void HistoryCallType::openMenu(int row, QPoint globalPos) {
    const Contact party = resolveHistoryParty(scope_, entry(row).abonent);
    if (party.contactType != ContactType::domainUsers) return;
    // The host is looked up before the menu is created, so returning here leaves no menu without
    // an owner.
    auto* host = platform::overlays::ContextMenuHost::of(this);
    if (!host) return;
    auto* menu = new QMenu;
    auto* chat = menu->addAction(icons::IconStorage::x16().chat().icon(), scope_.read(textsProvider).chat());
    // Queued: the chat may take the screen that holds this list.
    const auto showChat = [this, party] { scope_.notifier(chatsProvider)->showChat(party); };
    connect(
        chat, &QAction::triggered, this, [showChat] { platform::guarded(showChat, "history menu"); },
        Qt::QueuedConnection);
    host->popup(menu, globalPos);
}

void HistoryCallType::showStatus() {
    // takeAt gives up the layout item but does not delete its widget, so both are deleted here; it
    // returns null once the footer is empty, which ends the loop.
    while (QLayoutItem* item = footer_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto& texts = scope_.read(textsProvider);
    const HistoryDateTexts dates = scope_.read(historyDateFormattedFilterProvider);
    const QString from = QString::fromStdString(dates.from);
    const QString to = QString::fromStdString(dates.to);
    using enum HistoryListModel::Status;
    switch (model_->status()) {
        case loadingFirstPage:
        case loadingNextPage:
            footer_->addWidget(new components::CircularProgress(36), 0, Qt::AlignHCenter);
            break;
        case firstPageFailed:
        case nextPageFailed:
            footer_->addWidget(new HistoryMessage(texts.errorDataLoading()));
            break;
        case empty:
            footer_->addWidget(new HistoryMessage(query_.isEmpty() ? texts.historyNothingFoundInChosenDateRagne()
                                                                   : texts.historyNothingFoundForQuery(query_, from, to)));
            break;
        case lastPageReached:
            footer_->addWidget(new HistoryMessage(query_.isEmpty()
                                                      ? texts.historyNothingMoreFoundInChosenDateRange()
                                                      : texts.historyNothingMoreFoundForQuery(query_, from, to)));
            break;
        case loaded:
            break;
    }
    // A loaded page may be too short to push the end out of reach, so the next one is requested
    // without waiting for a scroll.
    fetchMoreWhenAtEnd();
}

void HistoryCallType::fetchMoreWhenAtEnd() {
    const QScrollBar* bar = view_->verticalScrollBar();
    // With a maximum of 1000, a value of 700 leaves 300 px and stops here, while 850 leaves 150
    // and goes on. A list that fits its view has maximum and value equal, so it goes on too.
    if (bar->maximum() - bar->value() > kFetchAheadPx) return;
    if (model_->canFetchMore()) model_->fetchMore();
}

}  // namespace corvala

#include "moc_history_call_type.cpp"
