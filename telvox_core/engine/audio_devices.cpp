/*
 * Lists the sound devices of the core and selects the ones to use. A device is named by its
 * position in a freshly fetched list, or by one of two special indexes for the current defaults.
 * The other methods resolve an index through device(), which returns a counted reference, and the
 * two small holder classes release lists and references on every return path. Because positions
 * come from a new list each time, an index is only meaningful while the set of devices stays the
 * same.
 */
#include "telvox_core/engine/audio_devices.h"

#include <linphone/core.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>

namespace telvox_core::engine {

namespace {

// Frees the list and drops the reference held by each entry, so a device that must outlast the
// list needs a reference of its own.
struct DeviceList {
    bctbx_list_t* list;
    explicit DeviceList(LinphoneCore* core) : list(linphone_core_get_extended_audio_devices(core)) {}
    ~DeviceList() { bctbx_list_free_with_data(list, reinterpret_cast<bctbx_list_free_func>(linphone_audio_device_unref)); }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;
};

// The counts are only 1 or 0, for can or cannot, and not numbers of channels.
AudioDevInfo describe(const LinphoneAudioDevice* device, int index) {
    AudioDevInfo info;
    info.name = linphone_audio_device_get_device_name(device);
    info.desc = linphone_audio_device_get_id(device);
    info.driver = linphone_audio_device_get_driver_name(device);
    info.inputCount = linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityRecord) ? 1 : 0;
    info.outputCount = linphone_audio_device_has_capability(device, LinphoneAudioDeviceCapabilityPlay) ? 1 : 0;
    info.id = index;
    return info;
}

// A new reference to the first listed device that can capture (play), or null.
LinphoneAudioDevice* firstWith(LinphoneCore* core, LinphoneAudioDeviceCapabilities capability) {
    DeviceList devices(core);
    for (const bctbx_list_t* it = devices.list; it; it = it->next) {
        auto* d = static_cast<LinphoneAudioDevice*>(it->data);
        // The reference is taken before the list is destroyed on return, which keeps the device
        // alive for the caller.
        if (linphone_audio_device_has_capability(d, capability)) return linphone_audio_device_ref(d);
    }
    return nullptr;
}

// Takes over a reference that the caller already holds and adds none; null is allowed and releases
// nothing.
class DeviceRef {
public:
    explicit DeviceRef(LinphoneAudioDevice* d) : d_(d) {}
    ~DeviceRef() {
        if (d_) linphone_audio_device_unref(d_);
    }
    DeviceRef(const DeviceRef&) = delete;
    DeviceRef& operator=(const DeviceRef&) = delete;
    LinphoneAudioDevice* get() const { return d_; }

private:
    LinphoneAudioDevice* d_;
};

}  // namespace

AudioDevices::AudioDevices(LinphoneCore* core) : core_(core) {}

std::vector<AudioDevInfo> AudioDevices::list() const {
    DeviceList devices(core_);
    std::vector<AudioDevInfo> infos;
    int index = 0;
    for (const bctbx_list_t* it = devices.list; it; it = it->next) {
        infos.push_back(describe(static_cast<LinphoneAudioDevice*>(it->data), index++));
    }
    return infos;
}

// Returns a new reference that the caller must release, or null when there is no such device.
LinphoneAudioDevice* AudioDevices::device(int index) const {
    if (index == kDefaultCapture || index == kDefaultPlayback) {
        const bool capture = index == kDefaultCapture;
        const LinphoneAudioDevice* d = capture ? linphone_core_get_default_input_audio_device(core_)
                                               : linphone_core_get_default_output_audio_device(core_);
        // The core's getter only lends its device, so a reference is added to give the same
        // ownership as the other paths; the cast is needed because the getter returns const.
        if (d) return linphone_audio_device_ref(const_cast<LinphoneAudioDevice*>(d));
        // liblinphone names no default until one is chosen on some systems
        // (ALSA's "default" card), though the kind has devices: the first of
        // them stands in, as the system's default would.
        return firstWith(core_, capture ? LinphoneAudioDeviceCapabilityRecord : LinphoneAudioDeviceCapabilityPlay);
    }
    if (index < 0) return nullptr;
    DeviceList devices(core_);
    // An index past the end gives null.
    auto* d = static_cast<LinphoneAudioDevice*>(bctbx_list_nth_data(devices.list, index));
    return d ? linphone_audio_device_ref(d) : nullptr;
}

AudioDevInfo AudioDevices::info(int index) const {
    DeviceRef d(device(index));
    // An unknown index gives a placeholder with the driver "error" and no inputs or outputs, not
    // an exception.
    if (!d.get()) return AudioDevInfo{"", "", 0, 0, "error", index};
    // Reports the index that was asked for, so a default index comes back as itself and not as the
    // position in the list.
    return describe(d.get(), index);
}

int AudioDevices::lookup(const std::string& driver, const std::string& name) const {
    for (const AudioDevInfo& info : list()) {
        // Both strings must match exactly, including case; of two identical entries the first
        // wins.
        if (info.driver == driver && info.name == name) return info.id;
    }
    return -1;
}

bool AudioDevices::setAsCapture(int index) {
    DeviceRef d(device(index));
    // Checked before anything is changed, so on false the earlier choice remains for the default
    // and for running calls.
    if (!d.get() || !linphone_audio_device_has_capability(d.get(), LinphoneAudioDeviceCapabilityRecord)) return false;
    linphone_core_set_default_input_audio_device(core_, d.get());
    // The default alone does not move calls that already exist, so each is switched as well.
    for (const bctbx_list_t* it = linphone_core_get_calls(core_); it; it = it->next) {
        linphone_call_set_input_audio_device(static_cast<LinphoneCall*>(it->data), d.get());
    }
    return true;
}

bool AudioDevices::setAsPlayback(int index) {
    DeviceRef d(device(index));
    if (!d.get() || !linphone_audio_device_has_capability(d.get(), LinphoneAudioDeviceCapabilityPlay)) return false;
    linphone_core_set_default_output_audio_device(core_, d.get());
    // Running calls are moved here too, as in setAsCapture.
    for (const bctbx_list_t* it = linphone_core_get_calls(core_); it; it = it->next) {
        linphone_call_set_output_audio_device(static_cast<LinphoneCall*>(it->data), d.get());
    }
    return true;
}

MSSndCard* AudioDevices::playbackCard(int index) const {
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core_));
    // Falls back to the default output when the index is unknown or cannot play: given a
    // microphone's index, the first round is skipped and the second tries kDefaultPlayback.
    for (int candidate : {index, kDefaultPlayback}) {
        DeviceRef d(device(candidate));
        if (d.get() && linphone_audio_device_has_capability(d.get(), LinphoneAudioDeviceCapabilityPlay)) {
            // The liblinphone device id serves as the key to the mediastreamer card. This ends the
            // search even if the manager finds no card.
            return ms_snd_card_manager_get_playback_card(manager, linphone_audio_device_get_id(d.get()));
        }
    }
    return nullptr;
}

// There is no switch for concealment alone, so turning it off means writing out the features that
// stay on, with PLC left out; a feature missing from the list is off as well.
void AudioDevices::setConcealment(bool enable) {
    LinphoneConfig* config = linphone_core_get_config(core_);
    if (enable) {
        // Without an entry every feature but the mixed recording, which a call's record file asks for.
        linphone_config_clean_entry(config, "sound", "features");
    } else {
        linphone_config_set_string(config, "sound", "features",
                                   "EC|EQUALIZER|VOL_SND|VOL_RCV|DTMF|DTMF_ECHO|LOCAL_PLAYING|REMOTE_PLAYING");
    }
}

}  // namespace telvox_core::engine
