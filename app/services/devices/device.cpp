/*
 * Turns entries of the engine's audio and video device managers into device values, from an index,
 * a listed entry or a stored text. The text path only finds the index and then goes on as the
 * index path, so a found device is always read afresh from the manager. A device shares ownership
 * of its manager, which lets setAsCapture and setAsPlayback act on it later.
 */
#include "app/services/devices/device.h"

#include <algorithm>
#include <utility>

#include "app/core/exceptions/app_exceptions.h"

namespace corvala {
namespace {

// The manager's answer for an index, unless it reports a failed query.
template <typename Info>
Info readable(Info info, int index) {
    if (info.driver == "error") throw DeviceException();
    // The index asked for replaces the reported id, so a device read as -1 keeps -1.
    info.id = index;
    return info;
}

template <typename Kind>
Kind fromText(typename Kind::Manager manager, std::string_view text) {
    // Text with no comma or with two throws, as the border between name and driver would not be
    // clear.
    if (std::count(text.begin(), text.end(), ',') != 1) throw DeviceException();
    const auto comma = text.find(',');
    // The lookup takes the driver first: "Mic,ALSA" is looked up as driver "ALSA", name "Mic".
    const int index = manager->lookupDevUtf8(text.substr(comma + 1), text.substr(0, comma));
    if (index == -1) throw DeviceException();
    return Kind(index, std::move(manager));
}

}  // namespace

AudioDevice::AudioDevice(int index, Manager manager)
    : AudioDevice(readable(manager->getDevInfoUtf8(index), index), manager) {}

AudioDevice::AudioDevice(const telvox::AudioDevInfo& info, Manager manager)
    : Device{info.name, info.driver, info.id},
      manager(std::move(manager)),
      description(info.desc),
      inputCount(static_cast<int>(info.inputCount)),
      outputCount(static_cast<int>(info.outputCount)) {}

AudioDevice AudioDevice::fromString(Manager manager, std::string_view text) {
    return fromText<AudioDevice>(std::move(manager), text);
}

bool AudioDevice::setAsCapture() const { return inputCount > 0 && manager->setAsCapture(index); }

bool AudioDevice::setAsPlayback() const { return outputCount > 0 && manager->setAsPlayback(index); }

VideoDevice::VideoDevice(int index, Manager manager)
    : VideoDevice(readable(manager->getDevInfoUtf8(index), index), manager) {}

VideoDevice::VideoDevice(const telvox::VideoDevInfo& info, Manager manager)
    : Device{info.name, info.driver, info.id}, manager(std::move(manager)) {}

VideoDevice VideoDevice::fromString(Manager manager, std::string_view text) {
    return fromText<VideoDevice>(std::move(manager), text);
}

}  // namespace corvala
