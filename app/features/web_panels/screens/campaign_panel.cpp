/*
 * Shows one campaign as a fixed-height row and keeps it in step with that campaign's state
 * machine. A watch on the provider and a timer that runs while the panel is visible both lead into
 * refresh(), which rereads the text and builds a new state view only when the state differs from
 * the one last shown. viewFor() makes that view without a parent, and the entrance area takes it
 * over and deletes the one before. Opacity and offset belong to the area, not to the view, so a
 * state change in mid-entrance carries on from the same point.
 */
#include "app/features/web_panels/screens/campaign_panel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/features/calls/state/call_control_port.h"
#include "app/features/web_panels/screens/hourglass_indicator.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/spinlib.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/animation.h"
#include "app/ui/styles/design.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {

// Holds one state view. Its entrance lifts the view from 35 % of the area's
// height below its place while fading it in.
class CampaignEntranceArea : public QWidget {
public:
    // Progress starts at 1, so until enter() is called the view sits opaque in its final place.
    // setGraphicsEffect takes ownership of the effect.
    explicit CampaignEntranceArea(QWidget* parent) : QWidget(parent), opacity_(new QGraphicsOpacityEffect(this)) {
        setGraphicsEffect(opacity_);
        opacity_->setOpacity(1);
    }

    QWidget* view() const { return view_; }

    void setView(QWidget* view) {
        // The area owns one view at a time: the old one goes together with its child widgets. On
        // the first call the pointer is null and the delete does nothing.
        delete view_;
        view_ = view;
        view_->setParent(this);
        place();
        // setParent hides a widget, so it has to be shown again, once it has its geometry.
        view_->show();
    }

    void enter() {
        auto* entrance = new QVariantAnimation(this);
        entrance->setStartValue(0.0);
        entrance->setEndValue(1.0);
        entrance->setDuration(styles::animationMs(800));
        entrance->setEasingCurve(QEasingCurve::OutCubic);
        connect(entrance, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { reveal(value.toReal()); });
        // An instant entrance reports no value of its own.
        connect(entrance, &QVariantAnimation::finished, this, [this] { reveal(1); });
        // Must come before start(): an entrance that finishes inside start() has already called
        // reveal(1), and a later reveal(0) would leave the area transparent.
        reveal(0);
        entrance->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void reveal(qreal progress) {
        progress_ = progress;
        opacity_->setOpacity(progress_);
        place();
    }

    void place() {
        // The view keeps the area's size and only moves down, so its lower part is clipped
        // meanwhile. In an area 60 pixels high the offset is 21 at progress 0, 10 at 0.5 and 0 at
        // 1. It depends on the height, hence the call from resizeEvent.
        if (view_) view_->setGeometry(rect().translated(0, static_cast<int>((1 - progress_) * 0.35 * height())));
    }

    QGraphicsOpacityEffect* opacity_;
    QWidget* view_ = nullptr;
    qreal progress_ = 1;
};

namespace {

// The dark-blue circle with the white report image, as wide as it is high.
class ReportBadge : public QWidget {
public:
    explicit ReportBadge(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // A badge of 120 by 100 gets a circle 80 across, placed at (20, 10), with an image of 40
        // by 40 in its middle.
        const qreal diameter = std::min(width(), height()) * 0.8;
        const QRectF circle(QPointF((width() - diameter) / 2, (height() - diameter) / 2), QSizeF(diameter, diameter));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(styles::DesignStorage::colors().darkBlue());
        painter.drawEllipse(circle);
        const int side = static_cast<int>(diameter / 2);
        const QPixmap image = icons::IconStorage::x16().report().pixmap(
            {.color = styles::DesignStorage::colors().white(), .width = side, .height = side}, devicePixelRatioF());
        painter.drawPixmap(QRectF(circle.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side)), image,
                           image.rect());
    }
};

// The green tick, as high as the area it is given.
class FinishedTick : public QWidget {
public:
    explicit FinishedTick(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // At least 1, so that an area without width or height does not ask for an empty image.
        const int side = std::max(1, std::min(width(), height()));
        const QPixmap image = icons::IconStorage::x16().ok().pixmap(
            {.color = styles::DesignStorage::colors().leafGreen(), .width = side, .height = side}, devicePixelRatioF());
        QPainter painter(this);
        painter.drawPixmap(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), image, image.rect());
    }
};

// The layout makes the holder the child's parent, and the alignment keeps the child at its own
// size instead of stretching it. The holder itself has no parent yet, so the caller must pass it
// on to an owner.
QWidget* centred(QWidget* child) {
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return holder;
}

}  // namespace

CampaignPanel::CampaignPanel(platform::state::Scope& scope, Campaign campaign, QWidget* parent)
    : QWidget(parent),
      scope_(scope),
      campaign_(std::move(campaign)),
      stateText_(new components::ElidedLabel),
      stateArea_(new CampaignEntranceArea(this)) {
    setFixedHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ReportBadge(this), 1);

    auto* name = new components::ElidedLabel(QString::fromStdString(campaign_.name));
    QFont nameFont = name->font();
    nameFont.setPixelSize(20);
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    stateText_->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(name);
    column->addWidget(stateText_);
    column->addWidget(stateArea_, 1);
    row->addLayout(column, 3);

    // Set up last, because the callback writes to the label and the area arranged above.
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        ref.watch(campaignProvider(campaign_));
        refresh(ref);
    });
}

QString CampaignPanel::stateText() const { return stateText_->text(); }

QWidget* CampaignPanel::stateView() const { return stateArea_->view(); }

void CampaignPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rereads the description even when no state change has been reported. The handle is kept so
    // that hideEvent can stop the timer.
    repaint_ = platform::scheduler().periodic(repaintInterval, [this] { platform::guarded([this] { refresh(scope_); }); });
    // Later shows restart the timer but not the entrance.
    if (entered_) return;
    entered_ = true;
    stateArea_->enter();
}

void CampaignPanel::hideEvent(QHideEvent* event) {
    repaint_.cancel();
    QWidget::hideEvent(event);
}

void CampaignPanel::refresh(platform::state::Access& state) {
    const auto machine = state.notifier(campaignProvider(campaign_));
    stateText_->setText(machine->getStateDesc());
    // The text above is refreshed on every call, the view only past this check. Without it the
    // timer would replace the view twice a second, restarting the indicators and taking the cancel
    // button away under a press. shownState_ is empty at first, so the first call builds a view.
    if (shownState_ == machine->state()) return;
    shownState_ = machine->state();
    stateArea_->setView(viewFor(*shownState_));
}

QWidget* CampaignPanel::viewFor(const CampaignState& state) {
    const QColor darkBlue = styles::DesignStorage::colors().darkBlue();
    return state.map(
        [](const campaign::Init&) -> QWidget* {
            auto* view = centred(new components::ThreeBounce(15));
            view->setObjectName("CampaignInitDisplay");
            return view;
        },
        [&](const campaign::Idle&) -> QWidget* {
            auto* view = centred(new HourglassIndicator(50, std::chrono::milliseconds(2400), darkBlue));
            view->setObjectName("CampaignIdleDisplay");
            return view;
        },
        [this](const campaign::Calling& calling) -> QWidget* {
            auto* cancel = new QPushButton(scope_.read(textsProvider).campaignCancelCall());
            cancel->setObjectName("cancelCampaignCall");
            // The state is captured by copy, since the reference given to this branch need not
            // last until the click.
            connect(cancel, &QPushButton::clicked, this, [this, calling] {
                platform::guarded(
                    [&] {
                        // Without a call id the click does nothing. The button stays until a
                        // refresh finds another state.
                        if (calling.callId) scope_.read(callControlPortProvider)->hangupCall(*calling.callId);
                    },
                    "CampaignCallingDisplay");
            });
            auto* view = centred(cancel);
            view->setObjectName("CampaignCallingDisplay");
            return view;
        },
        [](const campaign::Finished&) -> QWidget* {
            auto* view = new FinishedTick;
            view->setObjectName("CampaignFinishedDisplay");
            return view;
        });
}

}  // namespace corvala

#include "moc_campaign_panel.cpp"
