#pragma once

#include <QWidget>
#include <optional>

#include "app/core/models/campaign_models.h"
#include "platform/scheduler.h"
#include "platform/state/scope.h"

namespace components {
class ElidedLabel;
}

namespace corvala {

class CampaignEntranceArea;

// The home screen's row for the running campaign: a report badge, the
// campaign's name, what the campaign waits for, and a view of its state (a
// waiting indicator, an hourglass, a "Cancel call" button, a tick). The state
// area fades and slides in once when the panel is first shown. The text is
// read again every 500 ms while the panel is shown; the state view is
// replaced when the state changes.
class CampaignPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 100;
    static constexpr platform::Duration repaintInterval{500};

    CampaignPanel(platform::state::Scope& scope, Campaign campaign, QWidget* parent = nullptr);

    QString stateText() const;
    // The view of the state shown now.
    QWidget* stateView() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh(platform::state::Access& state);
    QWidget* viewFor(const CampaignState& state);

    platform::state::Scope& scope_;
    Campaign campaign_;
    components::ElidedLabel* stateText_;
    CampaignEntranceArea* stateArea_;
    std::optional<CampaignState> shownState_;
    platform::TimerHandle repaint_;
    bool entered_ = false;
};

}  // namespace corvala
