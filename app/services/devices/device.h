#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "telvox/pjproject_binds/devices.h"

namespace corvala {

// One entry of the engine's audio or video device manager. Its text form,
// name + "," + driver, is what the settings store; two devices are equal
// when name and driver are, whatever their kind and index.
struct Device {
    std::string name;
    std::string driver;
    // The index in its manager; -1 is the default capture device (or the
    // default camera), -2 the default playback device.
    int index = 0;

    std::string toString() const { return name + "," + driver; }

    friend bool operator==(const Device& a, const Device& b) { return a.name == b.name && a.driver == b.driver; }
};

// A sound device. The reading constructor and fromString throw
// DeviceException when the device is not there or reads as "error".
struct AudioDevice : Device {
    using Manager = std::shared_ptr<telvox::AudDevManager>;

    // Reads the information of the index from the manager.
    AudioDevice(int index, Manager manager);
    // An entry of the manager's list, taken as listed.
    AudioDevice(const telvox::AudioDevInfo& info, Manager manager);
    // The device of a stored text form, looked up by name and driver.
    static AudioDevice fromString(Manager manager, std::string_view text);

    // False without asking the engine when the device has no inputs;
    // otherwise whether the engine took it.
    bool setAsCapture() const;
    // The same for outputs and playback.
    bool setAsPlayback() const;

    Manager manager;
    std::string description;
    int inputCount = 0;
    int outputCount = 0;
};

// A camera; reads and fails as AudioDevice does.
struct VideoDevice : Device {
    using Manager = std::shared_ptr<telvox::VidDevManager>;

    VideoDevice(int index, Manager manager);
    VideoDevice(const telvox::VideoDevInfo& info, Manager manager);
    static VideoDevice fromString(Manager manager, std::string_view text);

    Manager manager;
};

}  // namespace corvala
