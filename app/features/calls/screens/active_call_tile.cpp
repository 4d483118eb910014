/*
 * Shows one active call as a row that follows the call's state. The constructor builds the widgets
 * first and then sets up two watches: one fills icon, name and tooltip from the call's details,
 * the other passes the call's state to the buttons and the recording dot and repaints the tile
 * when its colours change. A press on the title and a request for the menu read the state afresh
 * at that moment.
 */
#include "app/features/calls/screens/active_call_tile.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/features/calls/screens/active_call_menu.h"
#include "app/features/calls/screens/expansion_tile.h"
#include "app/features/calls/screens/heartbeat_dot.h"
#include "app/features/calls/screens/tile_actions.h"
#include "app/features/calls/screens/transfer_input_field.h"
#include "app/features/calls/state/active_call_actions.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/ui/components/contact_icons.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

constexpr int iconSpace = 10;
constexpr int barWidth = 5;
constexpr int rowHeight = 48;

// True only for an incoming call in the early state, before it is answered; in any other state a
// press on the title does not answer.
bool ringsIncoming(const CallState& call) {
    return call.callType == CallType::inc && call.state == telvox::PjsipInvState::pjsipInvStateEarly;
}

}  // namespace

ActiveCallTile::ActiveCallTile(platform::state::Scope& scope, int callId, QWidget* parent)
    : QWidget(parent), scope_(scope), callId_(callId) {
    setObjectName(QStringLiteral("activeCall"));
    const auto record = scope.read(callStateProvider(callId));
    // Has to run before the watches are set up: it creates the icon, label and dot that they write
    // to.
    QWidget* title = buildTitle();
    actions_ = new TileActions(scope, record);
    title->layout()->addWidget(actions_);
    title->layout()->addWidget(bar_ = new QWidget);
    bar_->setFixedWidth(barWidth);
    // Decided once, from the record read above: the watches below neither create nor remove the
    // transfer field.
    if (record.isTransferring) {
        transferField_ = new TransferInputField(scope, record);
        transferField_->setStyleSheet(
            QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().nearBlack().name()));
    }
    expansion_ = new ExpansionTile(title, transferField_, record.isTransferring);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(expansion_);

    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        const auto& details = ref.watch(callDetailsProvider(callId_));
        // A known contact shows its name, with the number in the tooltip; an unknown one shows the
        // number itself and gets an empty tooltip, so the number is not repeated.
        const bool known = details.contact.contactType != ContactType::unknown;
        const QString number = QString::fromStdString(details.number.number);
        icon_->setPixmap(
            components::getContactIconInternal(details.contact.contactType).pixmap({}, devicePixelRatioF()));
        label_->setText(known ? QString::fromStdString(details.contact.displayName) : number);
        label_->setToolTip(styles::plainTextTooltip(known ? number : QString()));
    });
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        const auto& call = ref.watch(callStateProvider(callId_));
        // Buttons and dot are updated before the comparison below, because the call can change
        // while its look stays the same; the early return saves only the repaint.
        actions_->show(call);
        dot_->setBeating(call.isRecording);
        const TileLook look = tileLookOf(call);
        if (look == look_) return;
        look_ = look;
        update();
    });
}

QWidget* ActiveCallTile::buildTitle() {
    auto* title = new QWidget;
    title->setMinimumHeight(rowHeight);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    titleArea_ = new QWidget;
    // The filter sits on this area, not on the whole title, so that presses on the action buttons
    // beside it do not answer the call.
    titleArea_->installEventFilter(this);
    auto* area = new QHBoxLayout(titleArea_);
    area->setContentsMargins(iconSpace, 0, 0, 0);
    area->setSpacing(iconSpace);
    area->addWidget(icon_ = styles::plainLabel(), 0, Qt::AlignVCenter);

    auto* marked = new QWidget;
    auto* stack = new QGridLayout(marked);
    stack->setContentsMargins(0, 0, 0, 0);
    // A long name is cut with "…" so that the talk time and the hang-up
    // button stay in view; the right margin keeps the recording dot off the text.
    label_ = new components::ElidedLabel;
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, styles::DesignStorage::colors().nearBlack());
    label_->setPalette(palette);
    label_->setContentsMargins(0, 6, 10, 6);
    stack->addWidget(label_, 0, 0);
    // Shares the label's grid cell, so the dot lies over the label's top right corner instead of
    // taking width of its own.
    stack->addWidget(dot_ = new HeartbeatDot, 0, 0, Qt::AlignTop | Qt::AlignRight);
    area->addWidget(marked, 0, Qt::AlignVCenter);
    area->addStretch();
    row->addWidget(titleArea_, 1);
    return title;
}

bool ActiveCallTile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleArea_ && event->type() == QEvent::MouseButtonPress &&
        ringsIncoming(scope_.read(callStateProvider(callId_)))) {
        platform::guarded([this] { scope_.read(callControlPortProvider)->answerCall(callId_); },
                          "ActiveCallTile");
    }
    // The press is passed on even when it answered the call, so the usual handling of the title
    // still takes place.
    return QWidget::eventFilter(watched, event);
}

void ActiveCallTile::enterEvent(QEnterEvent* event) {
    // Entering another tile of the same scope overwrites the id, so it names the tile entered
    // last.
    scope_.set(currentOverlayCallIdProvider, callId_);
    QWidget::enterEvent(event);
}

void ActiveCallTile::contextMenuEvent(QContextMenuEvent* event) {
    // `auto` makes a copy, so the record stays unchanged while the menu is built from it. For a
    // call that is not in conversation openActiveCallMenu returns false and no menu appears.
    const auto record = scope_.read(callStateProvider(callId_));
    platform::guarded([&] { openActiveCallMenu(*this, scope_, record, event->globalPos()); }, "ActiveCallTile");
}

void ActiveCallTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), look_.tint);
    // bar_ is an empty widget that only reserves the strip; the tile paints its colour here, over
    // the tint, so one update() refreshes both. The position is mapped because bar_ lies deeper in
    // the layout, inside the title.
    painter.fillRect(QRect(bar_->mapTo(this, QPoint(0, 0)), bar_->size()), look_.bar);
}

}  // namespace corvala

#include "moc_active_call_tile.cpp"
