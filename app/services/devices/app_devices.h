#pragma once

#include <optional>
#include <vector>

#include "app/services/devices/device.h"
#include "platform/state/declare.h"

namespace corvala {

// The device lists of the engine as the app offers them, and the four
// devices in use.
struct AppDevices {
    std::vector<AudioDevice> audioCaptureDevices;
    std::vector<AudioDevice> audioPlaybackDevices;
    std::vector<VideoDevice> videoDevices;
    std::optional<AudioDevice> captureDevice;
    std::optional<AudioDevice> playbackDevice;
    std::optional<AudioDevice> ringingDevice;
    std::optional<VideoDevice> videoDevice;

    friend bool operator==(const AppDevices&, const AppDevices&) = default;
};

// The holder of AppDevices over the audio and video device managers of the
// SIP controller's endpoint, taken when it is made. The sign-in runs update
// and then databasePreload once the engine has started and the account is
// configured; the device settings run the four update operations after
// that. Each operation replaces only its own selection; the lists stay.
// Main thread only.
class AppDevicesNotifier : public platform::state::Notifier<AppDevices> {
public:
    explicit AppDevicesNotifier(platform::state::Ref& ref);

    // Lists the engine's devices, without the engine's synthetic ones, each
    // non-empty list behind its default entry, which it selects (the default
    // playback device is the ringing device too). Changes nothing in the
    // engine or the settings. A default entry that cannot be read throws
    // DeviceException and leaves what was listed so far. The first listing
    // that finds no microphone or no speaker sets missingSoundDeviceProvider.
    void update();

    // Applies the stored devices: ringing, capture, playback, camera. A stored
    // device that is missing is logged and its kind keeps what update chose;
    // the stored choice stays for the next run. Other failures throw.
    void databasePreload();

    // The default entry, named "Default" in the user's language.
    AudioDevice generateDefaultAudioDevice(bool isCapture) const;
    VideoDevice generateDefaultVideoDevice() const;

    // Makes the device ring, selects and stores it.
    void updateRingingDevice(const AudioDevice& device);
    // Selects and stores the device once the engine took it; false, and
    // nothing changed, when it did not.
    bool updateCaptureDevice(const AudioDevice& device);
    bool updatePlaybackDevice(const AudioDevice& device);
    // Makes the camera the account's default capture device, applies the
    // account document, selects and stores it.
    void updateVideoDevice(const VideoDevice& device);

protected:
    // Shows the given lists and choices without an engine behind them, for
    // screens drawn with no SIP core; the operations above need one.
    AppDevicesNotifier(platform::state::Ref& ref, AppDevices shown);

private:
    template <typename Change>
    void change(Change apply) {
        AppDevices next = state();
        apply(next);
        setState(std::move(next));
    }
    std::string defaultName() const;

    AudioDevice::Manager audio_;
    VideoDevice::Manager video_;
    bool toldOfMissingSound_ = false;
};

// True when a listing found no microphone or no speaker, so that calls would
// connect without sound; the home page tells the user and sets it back.
inline const auto missingSoundDeviceProvider = platform::state::cell(false, {.name = "missingSoundDeviceProvider"});

inline const auto appDevicesProvider = platform::state::notifier<AppDevicesNotifier>({.name = "appDevicesProvider"});

}  // namespace corvala
