/*
 * Builds a list row in two parts: a header made once in the constructor, and a body that exists
 * just while the row is open. The party is resolved once from the entry's abonent, and the body,
 * the call button and the menu all work from that stored copy. A click on the header goes through
 * setOpen, which creates or deletes the body and tells the owner about an opening. The pointer
 * body_ is itself the open state, so it must be null whenever no body is in the column.
 */
#include "app/pages/history/history_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

#include "app/components/call_buttons.h"
#include "app/components/contact_icons.h"
#include "app/components/safe_string_with_query.h"
#include "app/icons/icon_storage.h"
#include "app/icons/svg_icon.h"
#include "app/instance/instance_handles.h"
#include "app/pages/contacts/contact_decorations.h"
#include "app/pages/contacts/menu_region.h"
#include "app/pages/history/history_call_icon.h"
#include "app/pages/history/history_party.h"
#include "app/pages/history/record_player.h"
#include "app/state/chats/chats_notifier.h"
#include "app/state/contacts/contact_presence.h"
#include "app/styles/design.h"
#include "app/utils/display_values.h"
#include "app/utils/presence_look.h"
#include "platform/guarded.h"
#include "platform/overlays/context_menu_host.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// The text is set as plain text because it comes from call and contact data, where characters such
// as < must show as they are. The name becomes the objectName, by which a child can be found.
QLabel* greyText(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(styles::DesignStorage::textStyles().regular12());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, styles::DesignStorage::colors().grey());
    label->setPalette(palette);
    return label;
}

}  // namespace

HistoryRow::HistoryRow(platform::state::Scope& scope, const nimbo::CallHistory& entry, const QString& query,
                       std::function<void(HistoryRow&)> onOpen, QWidget* parent)
    : QWidget(parent), scope_(scope), entry_(entry), party_(resolveHistoryParty(scope, entry.abonent)),
      onOpen_(std::move(onOpen)), column_(new QVBoxLayout(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(buildHeader(query));
    // The fixed vertical policy holds the row at its size hint, so it grows by the body's height
    // on opening and is not stretched by spare room in the list.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Pairs the resolved contact with the number stored in this entry, so the call goes to the number
// of the recorded call even when the contact carries others.
CallDetails HistoryRow::callDetails() const {
    return {.contact = party_, .number = {.type = CallNumberType::sip, .number = entry_.abonent.callerNumber}};
}

QWidget* HistoryRow::buildHeader(const QString& query) {
    // Both callbacks capture this; the header is a child of the row and so does not outlive it.
    // The click handler asks isOpen() at click time, which makes one handler serve for opening and
    // closing.
    auto* header = new MenuRegion([this](QPoint at) { openMenu(at); }, [this] { setOpen(!isOpen()); });
    header->setObjectName(QStringLiteral("header"));
    header->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(12);
    row->addWidget(new HistoryCallIcon(entry_));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new components::SafeTileQueryString(query, QString::fromStdString(entry_.abonent.caller));
    // setQuery looks the title up by this name and type, so the two must change together.
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    auto* subtitle = new QHBoxLayout;
    subtitle->setSpacing(5);
    const QDateTime time = utils::historyDateStringToDate(QString::fromStdString(entry_.dateTime));
    subtitle->addWidget(greyText(utils::formatDate(time), "date"));
    subtitle->addWidget(greyText(QString::fromStdString(entry_.duration), "duration"));
    subtitle->addStretch(1);
    texts->addLayout(subtitle);
    // The stretch gives the spare width to the texts, which keeps the kind picture at the right
    // edge.
    row->addLayout(texts, 1);

    auto* kind = new icons::SvgIcon(components::getContactIconInternal(historyContactType(entry_.abonent)),
                                    {.height = 16});
    kind->setObjectName(QStringLiteral("kind"));
    row->addWidget(kind);
    return header;
}

// Passes a new search text to the existing title, so the row is not rebuilt and an open body stays
// as it is. The result of findChild is used without a check, which relies on buildHeader having
// run in the constructor.
void HistoryRow::setQuery(const QString& query) {
    findChild<components::SafeTileQueryString*>(QStringLiteral("title"))->setQuery(query);
}

void HistoryRow::setOpen(bool open) {
    // Asking for the present state does nothing: no second body is built and onOpen_ is not called
    // again.
    if (open == isOpen()) return;
    if (open) {
        body_ = buildBody();
        column_->addWidget(body_);
        // Called last, when body_ is set and laid out, so the listener already sees isOpen() as
        // true.
        if (onOpen_) onOpen_(*this);
    } else {
        delete body_;
        // Deleting the widget also takes it out of the column, but the pointer has to be cleared
        // by hand, since isOpen() tests it.
        body_ = nullptr;
    }
}

QWidget* HistoryRow::buildBody() {
    const auto& colours = styles::DesignStorage::colors();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    // Without this the Window colour set in the palette below would not be painted for a plain
    // child widget.
    body->setAutoFillBackground(true);
    QPalette palette = body->palette();
    palette.setColor(QPalette::Window, colours.nearWhite());
    body->setPalette(palette);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(4);
    // A missing position and an empty one are treated alike: no label is added, so no blank line
    // appears.
    if (party_.position && !party_.position->empty()) {
        column->addWidget(greyText(QString::fromStdString(*party_.position), "position"));
    }

    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new ContactStateIcon(scope_, party_));
    auto* presence = new QLabel;
    presence->setObjectName(QStringLiteral("presence"));
    presence->setFont(styles::DesignStorage::textStyles().regular14());
    // Only domain users have their presence watched. For other contact types the label shows the
    // offline text and the presence provider is never asked.
    const bool watched = party_.contactType == ContactType::domainUsers;
    platform::state::watch(presence, scope_, [presence, watched, contact = party_](platform::state::Ref& ref) {
        const auto state = watched ? ref.watch(contactPresenceProvider(contact)) : nimbo::UserState::offline;
        presence->setText(utils::userStateToString(state));
    });
    line->addWidget(presence, 1);
    // The button gets a function instead of a finished value; it may capture this because the
    // button lives inside the row's body.
    auto* call = new components::MakeCallButton(scope_, 32, 32, [this] { return callDetails(); });
    call->setObjectName(QStringLiteral("call"));
    line->addWidget(call);
    column->addLayout(line);

    // A record without an id gets no player, just like an entry without a record.
    if (entry_.record && entry_.record->id) column->addWidget(new PlayerControls(scope_, entry_));
    return body;
}

void HistoryRow::openMenu(QPoint globalPos) {
    if (party_.contactType != ContactType::domainUsers) return;
    auto* host = platform::overlays::ContextMenuHost::of(this);
    // Checked before the menu is created, so nothing is left without an owner when no host is
    // found.
    if (!host) return;
    auto* menu = new QMenu;
    auto* chat = menu->addAction(icons::IconStorage::x16().chat().icon(), scope_.read(textsProvider).chat());
    // Queued: the chat may take the screen that holds this row.
    connect(
        chat, &QAction::triggered, this,
        [this] { platform::guarded([this] { scope_.notifier(chatsProvider)->showChat(party_); }, "history menu"); },
        Qt::QueuedConnection);
    host->popup(menu, globalPos);
}

}  // namespace corvala
