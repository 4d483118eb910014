/*
 * Shows one volume and lets the user change it by image or slider. Both ways end in apply, which
 * passes the level to the call control port and the settings and then sets the volume handle. The
 * watcher on that handle calls showLevel, so the image, the percentage and the slider follow it
 * whoever changed it. prevVol_ is kept apart from the handle and holds what the image restores
 * after muting.
 */
#include "app/features/home/screens/dial/volume_control.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/core/utils/presence_look.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/home/screens/dial/tick_slider.h"
#include "app/services/devices/volumes.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/core/guarded.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

constexpr int columnWidth = 50;
constexpr int controlImageSize = 16;
// The least level a press of the image restores.
constexpr int leastRestored = 25;

// Level 0 is red for both controls, so a muted one stands out; otherwise the colour tells speaker
// from microphone.
QColor levelColour(bool isOutput, int level) {
    const auto& colours = styles::DesignStorage::colors();
    if (level == 0) return colours.red();
    return isOutput ? colours.green() : colours.darkBlue();
}

icons::SvgGenImage levelImage(bool isOutput, int level) {
    const auto& images = icons::IconStorage::x16();
    if (isOutput) return level == 0 ? images.audio_off() : images.audio();
    return level == 0 ? images.micro_off() : images.micro();
}

const auto& volumeHandle(bool isOutput) { return isOutput ? outputVolumeProvider : inputVolumeProvider; }

}  // namespace

VolumeControl::VolumeControl(platform::state::Scope& scope, bool isOutput, bool showSlider, QWidget* parent)
    : QWidget(parent), scope_(scope), isOutput_(isOutput), image_(new QToolButton(this)), percent_(styles::plainLabel({}, this)),
      slider_(new TickSlider(!isOutput, this)) {
    const int stored = level();
    // Keeps prevVol_ above 0 from the start, so the first press on a muted control has a level to
    // go back to.
    prevVol_ = stored == 0 ? leastRestored : stored;
    setFixedWidth(columnWidth);
    image_->setAutoRaise(true);
    image_->setFocusPolicy(Qt::NoFocus);
    image_->setIconSize(QSize(controlImageSize, controlImageSize));
    QFont font = styles::DesignStorage::textStyles().regular12();
    font.setWeight(QFont::Black);
    percent_->setFont(font);
    percent_->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    column->addWidget(image_, 0, Qt::AlignHCenter);
    column->addWidget(percent_, 0, Qt::AlignHCenter);
    column->addWidget(slider_, 0, Qt::AlignHCenter);
    column->addStretch();
    setShowSlider(showSlider);
    connect(image_, &QToolButton::clicked, this,
            [this] { platform::guarded([this] { toggleMute(); }, "VolumeControl"); });
    // Only moves by the user arrive here, since TickSlider::showLevel blocks the slider's signals;
    // otherwise each level shown would be applied again.
    connect(slider_, &QSlider::valueChanged, this,
            [this] { platform::guarded([this] { slid(slider_->level()); }, "VolumeControl"); });
    platform::state::watch(this, scope_, [this](platform::state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        image_->setToolTip(isOutput_ ? texts.dialVolumeOfDynamic() : texts.dialVolumeOfMicrophone());
        showLevel(ref.watch(volumeHandle(isOutput_)));
    });
}

void VolumeControl::setShowSlider(bool show) { slider_->setVisible(show); }

void VolumeControl::showLevel(int level) {
    const QColor colour = levelColour(isOutput_, level);
    image_->setIcon(levelImage(isOutput_, level).icon({.color = utils::shiftLightness(colour, -0.3f), .height = controlImageSize}));
    // The text gives the exact level while the slider rounds it: 25 reads "25 %" with the handle
    // at 30.
    percent_->setText(QString::number(level) + QStringLiteral(" %"));
    slider_->setLevelColour(colour);
    slider_->showLevel(level);
}

// Muting leaves prevVol_ alone: after the slider has set 60, one press applies 0 and the next
// applies 60 again.
void VolumeControl::toggleMute() { apply(level() != 0 ? 0 : prevVol_); }

void VolumeControl::slid(int level) {
    // Sliding to 10 applies 10 but remembers 25, and sliding down to 0 also leaves 25 to restore.
    prevVol_ = std::max(level, leastRestored);
    apply(level);
}

// The handle is set last, and that is what updates the display. If an earlier call throws, the
// handle keeps its old value, and the guarded callers deal with the exception.
void VolumeControl::apply(int level) {
    scope_.read(callControlPortProvider)->controlVolume(isOutput_, level);
    const auto settings = scope_.read(settingsProvider);
    isOutput_ ? settings->setOutVolume(level) : settings->setInVolume(level);
    scope_.set(volumeHandle(isOutput_), level);
}

int VolumeControl::level() const { return scope_.read(volumeHandle(isOutput_)); }

}  // namespace corvala

#include "moc_volume_control.cpp"
