/*
 * Offers the active calls as cards and, in an alert, hands the picked one to a transfer. One watch
 * on the list of call ids rebuilds the cards, while a watch inside each card keeps its picture,
 * name and talk time current. A click travels from the card through a queued connection to
 * onChosen, which opens the transfer and then dismisses the alert through a handle both sides
 * share.
 */
#include "app/features/contacts/screens/transfer_chooser.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <chrono>
#include <memory>

#include "app/core/utils/display_values.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer_steps.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/alert.h"
#include "app/ui/components/contact_icons.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

// Only a change of the calls listed rebuilds the cards; each card follows its
// own call's talk time.
const auto activeCallIdsProvider = platform::state::derived([](platform::state::Ref& ref) {
    std::vector<int> ids;
    for (const CallState& call : ref.watch(activeCallsProvider)) ids.push_back(call.callId);
    return ids;
});

class CallCard : public QAbstractButton {
public:
    CallCard(platform::state::Scope& scope, int callId, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        row->setSpacing(10);
        auto* picture = new icons::SvgIcon(components::getContactIconInternal(ContactType::unknown), {.height = 16});
        auto* name = styles::plainLabel();
        auto* talkTime = styles::plainLabel();
        talkTime->setObjectName(QStringLiteral("talkTime"));
        name->setObjectName(QStringLiteral("name"));
        row->addWidget(picture);
        row->addWidget(name, 1);
        row->addWidget(talkTime);
        // Copies the label pointers and the id, because the callback runs again long after the
        // constructor's locals are gone. The labels are children of the card the watch is tied to.
        platform::state::watch(this, scope, [=](platform::state::Ref& ref) {
            const CallDetails& details = ref.watch(callDetailsProvider(callId));
            picture->setImage(components::getContactIconInternal(details.contact.contactType));
            name->setText(QString::fromStdString(details.contact.displayName));
            const int seconds = ref.watch(callStateProvider(callId)).talkTime;
            talkTime->setText(utils::printDuration(std::chrono::seconds(seconds)));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const styles::BaseColors& colours = styles::DesignStorage::colors();
        painter.setPen(colours.lightGrey());
        painter.setBrush(underMouse() ? colours.nearWhite() : colours.white());
        // The one pixel outline is centred on its path, so the half pixel inset keeps it inside
        // the widget: a 200 by 48 card is drawn from 0.5 to 199.5 across and from 0.5 to 47.5
        // down.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

}  // namespace

CallChooser::CallChooser(platform::state::Scope& scope, std::function<void(int)> onChosen, QWidget* parent)
    : QWidget(parent), scope_(scope), onChosen_(std::move(onChosen)), cards_(new QVBoxLayout(this)) {
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(6);
    platform::state::watch(this, scope_,
                           [this](platform::state::Ref& ref) { rebuild(ref.watch(activeCallIdsProvider)); });
}

void CallChooser::rebuild(const std::vector<int>& callIds) {
    // takeAt gives up ownership of the layout item, so it is deleted here, and returns null once
    // the layout is empty, which ends the loop. The card is a separate object and goes later, from
    // the event loop.
    while (auto* item = cards_->takeAt(0)) {
        item->widget()->deleteLater();
        delete item;
    }
    for (int callId : callIds) {
        auto* card = new CallCard(scope_, callId);
        card->setObjectName(QStringLiteral("call-%1").arg(callId));
        // Queued: choosing closes the dialog this card is in.
        connect(
            card, &QAbstractButton::clicked, this,
            [this, callId] { platform::guarded([&] { onChosen_(callId); }, "CallChooser"); },
            Qt::QueuedConnection);
        // The card was made without a parent; adding it to the layout makes it a child of the
        // chooser, which then owns it.
        cards_->addWidget(card);
    }
}

void transferToAlert(QWidget& context, platform::state::Scope& scope, const CallDetails& details) {
    // Made empty first, since the chooser's callback needs the handle before simpleAlert has
    // returned one; the assignment below fills the shared object.
    auto handle = std::make_shared<platform::overlays::AlertHandle>();
    // The details are copied because the dialog outlives this call, but the scope is held by
    // reference and must outlive the dialog.
    auto* chooser = new CallChooser(scope, [&scope, details, handle](int callId) {
        // Opened before the dismissal, so if this throws the dialog stays up.
        openTransfer(scope, callId, details);
        handle->dismiss();
    });
    *handle = components::simpleAlert(context, scope.read(corvala::textsProvider), components::AlertKind::info,
                                      scope.read(textsProvider).contactsChooseCallToTransfer(), std::nullopt,
                                      {.cancelButton = true, .content = chooser});
}

}  // namespace corvala

#include "moc_transfer_chooser.cpp"
