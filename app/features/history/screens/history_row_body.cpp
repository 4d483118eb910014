/*
 * Builds the part of a history row that shows while the row is open. The constructor resolves the
 * entry's party to a contact once and stacks the widgets in a column, leaving out the position and
 * the player where the entry has none. The entry and the contact are copies, so the body doesn't
 * depend on the list keeping the entry; the presence text is kept up to date by a watch.
 */
#include "app/features/history/screens/history_row_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/utils/presence_look.h"
#include "app/features/calls/screens/call_buttons.h"
#include "app/features/contacts/screens/contact_decorations.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/history/screens/history_party.h"
#include "app/features/history/screens/history_row_header.h"
#include "app/features/history/screens/record_player.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {

HistoryRowBody::HistoryRowBody(platform::state::Scope& scope, const nimbo::CallHistory& entry, QWidget* parent)
    : QWidget(parent), scope_(scope), entry_(entry), party_(resolveHistoryParty(scope, entry.abonent)) {
    setObjectName(QStringLiteral("body"));
    // The body lies in a viewport with a pointing-hand cursor and would inherit it, although only
    // the header reacts to clicks there.
    setCursor(Qt::ArrowCursor);
    // A child widget doesn't fill its background by default, so without this the list would show
    // through and the palette colour below would have no effect.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, styles::DesignStorage::colors().nearWhite());
    setPalette(palette);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 6);
    column->setSpacing(4);
    if (party_.position && !party_.position->empty()) {
        QLabel* position = historyGreyText("position");
        position->setText(QString::fromStdString(*party_.position));
        column->addWidget(position);
    }

    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new ContactStateIcon(scope_, party_));
    auto* presence = styles::plainLabel();
    presence->setObjectName(QStringLiteral("presence"));
    presence->setFont(styles::DesignStorage::textStyles().regular14());
    // Presence is watched for domain users only; any other contact reads as offline and no
    // presence provider is asked. The texts are watched in both cases, so the wording follows
    // them.
    const bool watched = party_.contactType == ContactType::domainUsers;
    platform::state::watch(presence, scope_, [presence, watched, contact = party_](platform::state::Ref& ref) {
        const auto state = watched ? ref.watch(contactPresenceProvider(contact)) : nimbo::UserState::offline;
        presence->setText(utils::userStateToString(ref.watch(textsProvider), state));
    });
    line->addWidget(presence, 1);
    // The details are handed over as a callback, so they are built when the button asks for them.
    auto* call = new MakeCallButton(scope_, 32, 32, [this] { return callDetails(); });
    call->setObjectName(QStringLiteral("call"));
    line->addWidget(call);
    column->addLayout(line);

    // A record without an id gets no player.
    if (entry_.record && entry_.record->id) column->addWidget(new PlayerControls(scope_, entry_));
}

// The number comes from the entry, even where the contact found for it might list others.
CallDetails HistoryRowBody::callDetails() const {
    return {.contact = party_, .number = {.type = CallNumberType::sip, .number = entry_.abonent.callerNumber}};
}

}  // namespace corvala

#include "moc_history_row_body.cpp"
