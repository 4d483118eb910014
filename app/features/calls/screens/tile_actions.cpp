/*
 * Lays out all the controls of a call's row end once, in the constructor, and from then on only
 * shows, hides and relabels them from the CallState passed in. A press on the hang-up button goes
 * to the call-control port by call id and changes nothing on screen itself; the row changes when a
 * newer record is passed to show. One flag links the two paths: the press sets it and a confirmed
 * record clears it.
 */
#include "app/features/calls/screens/tile_actions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <chrono>

#include "app/core/utils/display_values.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/ui/components/buttons.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

constexpr int itemSpacing = 5;
constexpr int hangUpDiameter = 24;
constexpr int crossSize = 15;

QLabel* mark(const icons::SvgGenImage& image) {
    auto* label = styles::plainLabel();
    label->setPixmap(image.pixmap({}, label->devicePixelRatioF()));
    return label;
}

}  // namespace

TileActions::TileActions(platform::state::Scope& scope, const CallState& call, QWidget* parent)
    : QWidget(parent), scope_(scope), callId_(call.callId), row_(new QHBoxLayout(this)) {
    const auto& images = icons::IconStorage::x16();
    row_->setSpacing(itemSpacing);
    row_->addWidget(spinner_ = new components::ThreeBounce, 0, Qt::AlignVCenter);
    row_->addWidget(talkTime_ = styles::plainLabel(), 0, Qt::AlignVCenter);
    row_->addWidget(muted_ = mark(images.micro_off()), 0, Qt::AlignVCenter);
    row_->addWidget(held_ = mark(images.call_pause()), 0, Qt::AlignVCenter);
    row_->addWidget(transfer_ = mark(images.call_transfer()), 0, Qt::AlignVCenter);
    row_->addWidget(hangUp_ = new components::CircleIconButton(images.cross(), styles::DesignStorage::colors().red(),
                                                   hangUpDiameter, crossSize),
                    0, Qt::AlignVCenter);
    talkTime_->setFont(styles::DesignStorage::textStyles().medium14());
    talkTime_->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().black().name()));
    hangUp_->setFocusPolicy(Qt::NoFocus);
    connect(hangUp_, &QAbstractButton::pressed, this, &TileActions::hangUpPressed);
    // Every child must exist by now, since show touches all of them without a check.
    show(call);
}

// callId_ stays that of the constructor's call, so each record passed here must belong to the same
// call.
void TileActions::show(const CallState& call) {
    const bool confirmed = call.state == pjsipInvStateConfirmed;
    // Null, incoming and connecting calls get the spinner alone; calling, early and other
    // unconfirmed states get the spinner beside the hang-up button.
    const bool spinnerOnly =
        call.state == pjsipInvStateNull || call.state == pjsipInvStateIncoming || call.state == pjsipInvStateConnecting;
    spinner_->setVisible(!confirmed);
    talkTime_->setVisible(confirmed);
    if (confirmed) talkTime_->setText(utils::printDuration(std::chrono::seconds(call.talkTime)));
    muted_->setVisible(confirmed && call.muted);
    held_->setVisible(confirmed && call.hold);
    transfer_->setVisible(confirmed && call.isTransferring);
    hangUp_->setVisible(!spinnerOnly);
    row_->setContentsMargins(0, 0, spinnerOnly ? 2 : itemSpacing, 0);
    if (confirmed && hangUpPressed_) {
        // Cleared from the event loop, after the current handler has returned; with this as the
        // context, the callback is dropped if the widget is destroyed first.
        QTimer::singleShot(0, this, [this] { hangUpPressed_ = false; });
    }
}

void TileActions::hangUpPressed() {
    if (hangUpPressed_) return;
    platform::guarded([this] { scope_.read(callControlPortProvider)->hangupCall(callId_); }, "TileActions");
    hangUpPressed_ = true;
}

}  // namespace corvala

#include "moc_tile_actions.cpp"
