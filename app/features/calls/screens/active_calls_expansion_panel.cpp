/*
 * Keeps the panel's rows in step with the call state. One watcher reduces the active calls to
 * pairs of call id and transfer flag and hands them to list(), which drops outdated rows and lets
 * fillRows() lay out the rest. Unfolding the section fills the rows and folding it deletes them,
 * both through expandedChanged. rows_ points at widgets that sit in the section's body, so whoever
 * deletes a row must erase its entry too. A second watcher remembers the last state of each call
 * to notice when one ends.
 */
#include "app/features/calls/screens/active_calls_expansion_panel.h"

#include <QFrame>
#include <QVBoxLayout>

#include "app/features/calls/screens/active_call_tile.h"
#include "app/features/calls/screens/expansion_section.h"
#include "app/features/calls/state/active_call_actions.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/transfer.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/design.h"
#include "platform/overlays/context_menu_host.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(styles::DesignStorage::colors().lightGrey().name()));
    return line;
}

}  // namespace

ActiveCallsExpansionPanel::ActiveCallsExpansionPanel(platform::state::Scope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), section_(new ExpansionSection) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(section_);
    connect(section_, &ExpansionSection::expandedChanged, this, [this](bool expanded) {
        if (expanded) {
            fillRows();
        } else {
            clearRows();
        }
    });

    platform::state::watch(this, scope, [this](platform::state::Ref& ref) {
        const auto& active = ref.watch(activeCallsProvider);
        const auto cardCall = ref.watch(formCardCallIdProvider);
        // The value is not used: watching the ids makes this run again when they change, and the
        // transfer destination below, which is only read, is then read afresh.
        ref.watch(callIdsProvider);
        const auto destination = scope_.read(transferDestinationCallProvider);
        setVisible(!active.empty());
        Listed listed;
        for (const auto& call : active) {
            if (call.isAcd || call.callId == cardCall || call.callId == destination) continue;
            listed.emplace_back(call.callId, call.isTransferring);
        }
        section_->setTitle(ref.watch(textsProvider).dialTotalCalls(static_cast<int>(listed.size())));
        list(listed);
    });
    platform::state::watch(this, scope, [this](platform::state::Ref& ref) { closeMenuWhenEnded(ref); });
}

// The order comes from listed_, since rows_ is sorted by call id; ids without a row are skipped.
std::vector<ActiveCallTile*> ActiveCallsExpansionPanel::tiles() const {
    std::vector<ActiveCallTile*> tiles;
    for (const auto& [callId, transferring] : listed_) {
        if (const auto row = rows_.find(callId); row != rows_.end()) tiles.push_back(row->second);
    }
    return tiles;
}

void ActiveCallsExpansionPanel::list(const Listed& listed) {
    section_->setVisible(!listed.empty());
    // The comparison covers order and transfer flags as well as ids, so a mere reordering still
    // lays the rows out again.
    if (listed == listed_) return;
    const bool madeAnew = listed_.empty() && !listed.empty();
    for (const auto& [callId, transferring] : listed_) {
        // The whole pair must match. When (7, false) becomes (7, true), the row of call 7 is
        // deleted here and built anew by fillRows(), while the other rows survive.
        const bool kept = std::ranges::find(listed, std::pair(callId, transferring)) != listed.end();
        if (!kept && rows_.contains(callId)) {
            delete rows_[callId];
            rows_.erase(callId);
        }
    }
    // Must be set before the section unfolds: setExpanded() emits expandedChanged at once, and its
    // handler runs fillRows() over listed_. An already unfolded section would emit nothing, hence
    // the direct call below.
    listed_ = listed;
    if (madeAnew && !section_->isExpanded()) {
        section_->setExpanded(true);
    } else if (section_->isExpanded()) {
        fillRows();
    }
}

void ActiveCallsExpansionPanel::fillRows() {
    auto* body = section_->bodyLayout();
    // Taking an item out of the layout leaves its widget alive, so the tiles keep their state and
    // are added again below in list order; only the dividers are thrown away.
    while (auto* item = body->takeAt(0)) {
        if (auto* widget = item->widget(); widget && !dynamic_cast<ActiveCallTile*>(widget)) delete widget;
        delete item;
    }
    for (const auto& [callId, transferring] : listed_) {
        if (body->count() > 0) body->addWidget(divider());
        // operator[] enters a null pointer for a call without a row, and the reference lets the
        // new tile be stored in place.
        auto& row = rows_[callId];
        if (!row) row = new ActiveCallTile(scope_, callId);
        body->addWidget(row);
    }
}

void ActiveCallsExpansionPanel::clearRows() {
    auto* body = section_->bodyLayout();
    while (auto* item = body->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The widgets were deleted above, so these pointers must not outlive the loop; fillRows()
    // would otherwise add them again.
    rows_.clear();
}

void ActiveCallsExpansionPanel::closeMenuWhenEnded(platform::state::Ref& ref) {
    for (int callId : ref.watch(callIdsProvider)) {
        const auto state = ref.watch(callStateProvider(callId)).state;
        const auto seen = seenStates_.find(callId);
        // Must be worked out before the new state is stored. A call first seen as disconnected
        // does not count as ended, nor does one that was disconnected already.
        const bool ended = state == telvox::PjsipInvState::pjsipInvStateDisconnected && seen != seenStates_.end() &&
                           seen->second != state;
        seenStates_[callId] = state;
        if (ended && callId == scope_.read(currentOverlayCallIdProvider)) {
            if (auto* host = platform::overlays::ContextMenuHost::of(this)) host->closeOpen();
        }
    }
}

}  // namespace corvala

#include "moc_active_calls_expansion_panel.cpp"
