/*
 * Fills the page with rows whose device lists, labels and alert titles are taken once per build,
 * while the values shown in them follow their providers. A device choice goes to the notifier of
 * appDevicesProvider, and for capture and playback the result comes back to afterDeviceChange,
 * which undoes the row's display after a refusal. The switches write through the settings object
 * instead. The constructor's follow call ties the page to the device record, so a new record leads
 * to a new set of rows.
 */
#include "app/features/settings/screens/audio_settings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

#include "app/features/settings/screens/boolean_setting.h"
#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/micro_sense_field.h"
#include "app/features/settings/screens/rtp_port_selector.h"
#include "app/features/settings/screens/setting_row_style.h"
#include "app/services/devices/app_devices.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/ui/components/alert.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {
namespace {

constexpr int senseGap = 20;

// The row over one device list: a device, or none while the list lacks the
// selected one. A choice of no device does nothing.
template <typename Kind>
DropdownSetting* deviceRow(platform::state::Scope& scope, const QString& label, const std::vector<Kind>& devices,
                           std::optional<Kind> AppDevices::* selected, std::function<void(const Kind&)> choose) {
    // The items hold optionals so that they have the same type as the selected value, which may be
    // empty; the list itself never offers an empty item.
    DropdownSetting::Items<std::optional<Kind>> items;
    for (const auto& device : devices) items.emplace_back(device, QString::fromStdString(device.name));
    // The member pointer picks the field to show, so one template serves the four rows: with
    // &AppDevices::ringingDevice the row reads ringingDevice from each new record.
    auto* row = new DropdownSetting(
        scope, label,
        std::function<std::optional<Kind>(platform::state::Ref&)>(
            [selected](platform::state::Ref& ref) { return ref.watch(appDevicesProvider).*selected; }),
        std::move(items), std::function<void(const std::optional<Kind>&)>([choose](const std::optional<Kind>& device) {
            // An empty optional is ignored here, so choose can rely on a real device.
            if (device) choose(*device);
        }));
    return row;
}

QWidget* microSenseRow(platform::state::Scope& scope, const QString& label) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(senseGap);
    line->addWidget(rowLabel(label));
    line->addWidget(new MicroSenseField(scope));
    line->addStretch(1);
    return row;
}

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

}  // namespace

AudioSettings::AudioSettings(platform::state::Scope& scope, QWidget* parent)
    : RowsPage(scope, QStringLiteral("AudioSettings"), parent) {
    // The value is not used; watching it is what makes the page depend on the device record.
    follow([](platform::state::Ref& ref) { ref.watch(appDevicesProvider); });
}

void AudioSettings::afterDeviceChange(bool taken, const QString& title) {
    // An accepted device needs nothing more here, as the row reads its selection from the watched
    // record.
    if (taken) return;
    components::simpleAlert(*this, scope_.read(corvala::textsProvider), components::AlertKind::error, title,
                            scope_.read(textsProvider).deviceMayNotWorkCorrectly());
    // This is called from within a row's own choice handler, and build makes the rows anew, so it
    // waits until that handler has returned. With this as the context, the timer does nothing if
    // the page is destroyed first.
    QTimer::singleShot(0, this, [this] { build(); });
}

void AudioSettings::addRows(QVBoxLayout& column) {
    // The lambdas below capture this alias by reference, which binds them to the scope itself and
    // not to the local name, so they stay usable after addRows returns.
    auto& scope = scope_;
    const auto texts = scope.read(textsProvider);
    const auto settings = scope.read(settingsProvider);
    const AppDevices devices = scope.read(appDevicesProvider);
    // Looks the notifier up at each choice instead of keeping one from the time the row was built.
    const auto notifier = [&scope] { return scope.notifier(appDevicesProvider); };

    // The title is copied into the handler, because texts is a local that is gone by the time a
    // device is chosen.
    column.addWidget(deviceRow<AudioDevice>(
        scope, texts.audioVideoSettingsCapture(), devices.audioCaptureDevices, &AppDevices::captureDevice,
        [this, notifier, title = texts.errorSettingsCaptureDevice()](const AudioDevice& device) {
            afterDeviceChange(notifier()->updateCaptureDevice(device), title);
        }));
    column.addWidget(deviceRow<AudioDevice>(
        scope, texts.audioVideoSettingsPlayback(), devices.audioPlaybackDevices, &AppDevices::playbackDevice,
        [this, notifier, title = texts.errorSettingPlaybackDevice()](const AudioDevice& device) {
            afterDeviceChange(notifier()->updatePlaybackDevice(device), title);
        }));
    // No result is examined for the video and ringing devices, so these two rows raise no alert
    // from here.
    column.addWidget(
        deviceRow<VideoDevice>(scope, texts.settingsVideoDevice(), devices.videoDevices, &AppDevices::videoDevice,
                               [notifier](const VideoDevice& device) { notifier()->updateVideoDevice(device); }));
    // Offers the same devices as the playback row but keeps its own selection, so calls and
    // ringing can use different outputs.
    column.addWidget(deviceRow<AudioDevice>(
        scope, texts.settingsDeviceForRinging(), devices.audioPlaybackDevices, &AppDevices::ringingDevice,
        [notifier](const AudioDevice& device) { notifier()->updateRingingDevice(device); }));

    // The setter and the setting passed beside it must belong together: the box displays the
    // stored setting, so with a mismatched pair it would return to its old state after a click.
    // The same holds for the switches that follow.
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setAutoVolume(on); }, setting::autoVolume,
        texts.audioVideoSettingsAutoVolume()));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setNoiseCancel(on); }, setting::noiseCancel,
        texts.audioVideoSettingsNoiseCancellation()));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setNoise(on); }, setting::noise, texts.audioVideoSettingsNoiseGen()));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setPlc(on); }, setting::plc, texts.audioVideoSettingsPLC()));
    column.addWidget(microSenseRow(scope, texts.audioVideoSettingsMicSense()));
    column.addWidget(divider());

    column.addWidget(sectionHeading(texts.rtpLocalPortRange()));
    column.addWidget(new RtpPortSelector(scope));
    auto* range = styles::plainLabel();
    range->setObjectName(QStringLiteral("rtpPortRangeText"));
    range->setAlignment(Qt::AlignHCenter);
    range->setFont(styles::DesignStorage::textStyles().regular14());
    column.addWidget(range);
    // Bound to the label and not to the page, since the label is made again with each build. Both
    // values are watched, so a change of either rewrites the text.
    platform::state::watch(range, scope, [range](platform::state::Ref& ref) {
        const int start = ref.watch(settingProvider(setting::rtpStartPortRange));
        const int ports = ref.watch(settingProvider(setting::rtpPortRage));
        // The second setting is a length and not an end port: a start of 10000 with a length of
        // 100 reads as 10000 to 10100.
        range->setText(ref.watch(textsProvider).portRangeFromStartToEnd(start, start + ports));
    });
}

}  // namespace corvala::settings_pages

#include "moc_audio_settings.cpp"
