/*
 * Keeps the lists of sound and video devices and the chosen ones in the notifier's state. update()
 * enumerates the devices, filters them and starts again from the default choices, so
 * databasePreload() has to run after it for stored choices to show. Stored choices take the same
 * path as new ones: the update methods for each kind pass the device to the SIP side first, then
 * change the state, then write the setting.
 */
#include "app/services/devices/app_devices.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string_view>
#include <utility>

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/logging/app_log.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_providers.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace corvala {
namespace {

// Ignores the case of name only, so word has to be lower case. The lambda takes unsigned char
// because std::tolower is undefined for negative values, which the bytes of a UTF-8 name can be
// where char is signed.
bool mentions(std::string_view name, std::string_view word) {
    std::string lowered(name);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered.find(word) != std::string::npos;
}

bool isListedAudio(const telvox::AudioDevInfo& device) { return !mentions(device.name, "wave"); }

// Besides screen grabbers and test patterns by name, liblinphone's still
// picture and moving test pattern, which stand in where there is no camera.
bool isListedCamera(const telvox::VideoDevInfo& device) {
    constexpr std::array<std::string_view, 2> syntheticDrivers = {"StaticImage", "Mire"};
    return !mentions(device.name, "desktop") && !mentions(device.name, "colorbar") &&
           std::ranges::find(syntheticDrivers, device.driver) == syntheticDrivers.end();
}

void logFound(const AudioDevice& device) {
    logging::appLog().error("Found audio device: " + device.name + " [ID " + std::to_string(device.index) +
                            "]: DRIVER " + device.driver + ", INPUT COUNT " + std::to_string(device.inputCount) +
                            ", OUTPUT COUNT " + std::to_string(device.outputCount));
}

template <typename Kind>
void putFirst(std::vector<Kind>& list, const Kind& device) {
    list.insert(list.begin(), device);
}

// A missing stored device leaves its kind as it is; its choice stays stored,
// so it is back in use once the device is.
void restore(const std::optional<std::string>& saved, std::string_view kind,
             const std::function<void(const std::string&)>& apply) {
    // With nothing stored, apply is not called and the current choice stands. Only a
    // DeviceException is absorbed; other exceptions reach the caller of databasePreload() and end
    // the remaining restores.
    if (!saved) return;
    try {
        apply(*saved);
    } catch (const DeviceException&) {
        logging::appLog().error("AppDevicesNotifier: error loading " + std::string(kind) + " " + *saved +
                                ", default will be used");
    }
}

}  // namespace

AppDevicesNotifier::AppDevicesNotifier(platform::state::Ref& ref)
    : Notifier(ref),
      audio_(ref.read(sipControllerProvider)->endpoint().audDevManager()),
      video_(ref.read(sipControllerProvider)->endpoint().vidDevManager()) {}

// Starts from the given state and asks the SIP controller for no device managers.
AppDevicesNotifier::AppDevicesNotifier(platform::state::Ref& ref, AppDevices shown) : Notifier(ref, std::move(shown)) {}

// Builds the whole state aside and publishes it in one step. An exception while enumerating leaves
// the former state in place, whereas one from making the defaults still publishes what was
// gathered.
void AppDevicesNotifier::update() {
    AppDevices next;
    for (const auto& entry : audio_->enumDev2Utf8()) {
        if (!isListedAudio(entry)) continue;
        const AudioDevice device(entry, audio_);
        logFound(device);
        // A device can land in both lists: a headset with 1 input and 2 outputs is offered for
        // capture and for playback.
        if (device.inputCount > 0) next.audioCaptureDevices.push_back(device);
        if (device.outputCount > 0) next.audioPlaybackDevices.push_back(device);
    }
    for (const auto& entry : video_->enumDev2Utf8()) {
        if (isListedCamera(entry)) next.videoDevices.emplace_back(entry, video_);
    }
    try {
        // The default entry is added only to a list that has a real device, so an empty list still
        // means that none was found. The test for missing sound below relies on this.
        if (!next.audioCaptureDevices.empty()) {
            next.captureDevice = generateDefaultAudioDevice(true);
            putFirst(next.audioCaptureDevices, *next.captureDevice);
        }
        if (!next.audioPlaybackDevices.empty()) {
            // Ringing has no list of its own here and starts on the same default output as
            // playback.
            next.playbackDevice = next.ringingDevice = generateDefaultAudioDevice(false);
            putFirst(next.audioPlaybackDevices, *next.playbackDevice);
        }
        if (!next.videoDevices.empty()) {
            next.videoDevice = generateDefaultVideoDevice();
            putFirst(next.videoDevices, *next.videoDevice);
        }
    } catch (...) {
        // The lists found so far are shown before the exception goes on; the check for missing
        // sound is then skipped.
        setState(std::move(next));
        throw;
    }
    // Read before next is moved into the state, after which its lists can no longer be relied on.
    const bool soundMissing = next.audioCaptureDevices.empty() || next.audioPlaybackDevices.empty();
    setState(std::move(next));
    // The flag is set only when sound is missing, as && stops before the exchange otherwise. After
    // that the user is not told again by this notifier, even if a device comes back and goes once
    // more.
    if (soundMissing && !std::exchange(toldOfMissingSound_, true)) {
        logging::appLog().error("AppDevicesNotifier: no microphone or no speaker found, calls will have no sound");
        ref().set(missingSoundDeviceProvider, true);
    }
}

void AppDevicesNotifier::databasePreload() {
    const auto settings = ref().read(settingsProvider);
    // Each kind is restored on its own, so a stored ringing device that is gone does not keep the
    // microphone, speaker or camera from being restored.
    restore(settings->ringingDeviceId(), "ringing device device",
            [this](const std::string& text) { updateRingingDevice(AudioDevice::fromString(audio_, text)); });
    restore(settings->captureDeviceId(), "capture device device",
            [this](const std::string& text) { updateCaptureDevice(AudioDevice::fromString(audio_, text)); });
    restore(settings->playbackDeviceId(), "playback device",
            [this](const std::string& text) { updatePlaybackDevice(AudioDevice::fromString(audio_, text)); });
    restore(settings->videoDeviceId(), "video device",
            [this](const std::string& text) { updateVideoDevice(VideoDevice::fromString(video_, text)); });
}

std::string AppDevicesNotifier::defaultName() const { return ref().read(textsProvider).defaultDevice().toStdString(); }

AudioDevice AppDevicesNotifier::generateDefaultAudioDevice(bool isCapture) const {
    // Index -1 asks for the default capture device and -2 for the default playback device, as
    // PJMEDIA numbers them. The name is then replaced by the app's own text for the default entry.
    AudioDevice device(isCapture ? -1 : -2, audio_);
    device.name = defaultName();
    return device;
}

VideoDevice AppDevicesNotifier::generateDefaultVideoDevice() const {
    VideoDevice device(-1, video_);
    device.name = defaultName();
    return device;
}

void AppDevicesNotifier::updateRingingDevice(const AudioDevice& device) {
    // Unlike the capture and playback setters, this call gives no result to test, so the choice is
    // shown and stored unless something throws.
    telvox::Endpoint::setRingingDev(device.index);
    change([&](AppDevices& next) { next.ringingDevice = device; });
    ref().read(settingsProvider)->setRingingDeviceId(device.toString());
}

bool AppDevicesNotifier::updateCaptureDevice(const AudioDevice& device) {
    // On a refusal the state and the stored setting keep the previous device, and the caller
    // learns of it by the false.
    if (!device.setAsCapture()) return false;
    change([&](AppDevices& next) { next.captureDevice = device; });
    ref().read(settingsProvider)->setCaptureDeviceId(device.toString());
    return true;
}

bool AppDevicesNotifier::updatePlaybackDevice(const AudioDevice& device) {
    if (!device.setAsPlayback()) return false;
    change([&](AppDevices& next) { next.playbackDevice = device; });
    ref().read(settingsProvider)->setPlaybackDeviceId(device.toString());
    return true;
}

// The camera is chosen through the account's configuration rather than on the device itself. If
// changing the account throws, neither the state nor the stored choice has been touched.
void AppDevicesNotifier::updateVideoDevice(const VideoDevice& device) {
    const auto account = ref().read(accountConfigProvider);
    account->set(config_path::defaultCaptureDevice, device.index);
    // The text is taken after set, so that it carries the new index.
    ref().read(sipControllerProvider)->modifyAccountConfig(account->text());
    change([&](AppDevices& next) { next.videoDevice = device; });
    ref().read(settingsProvider)->setVideoDeviceId(device.toString());
}

}  // namespace corvala
