#pragma once

#include <string>
#include <vector>

#include "telvox_core/engine/records.h"

struct _LinphoneCore;
struct _LinphoneAudioDevice;
struct _MSSndCard;

namespace telvox_core::engine {

// pjsua's audio device manager over liblinphone's device list. A device index
// is a position in that list; -1 names the default capture device and -2 the
// default playback device. liblinphone knows no channel counts: a device that
// can capture reports one input, one that can play one output. Engine thread only.
class AudioDevices {
public:
    static constexpr int kDefaultCapture = -1;
    static constexpr int kDefaultPlayback = -2;

    explicit AudioDevices(_LinphoneCore* core);

    std::vector<AudioDevInfo> list() const;
    // The device at `index`; a record with the driver "error" when there is none.
    AudioDevInfo info(int index) const;
    int lookup(const std::string& driver, const std::string& name) const;
    // False when the device does not exist or cannot capture (play); the
    // choice applies to new calls and to the calls running now.
    bool setAsCapture(int index);
    bool setAsPlayback(int index);
    // The sound card that plays on the device at `index` (defaults included).
    _MSSndCard* playbackCard(int index) const;
    // Packet-loss concealment in calls' audio, on by default. liblinphone
    // gives an audio stream the features its configuration names as the
    // stream starts: a change holds from the next call, or a call's next
    // start of its streams (a resume). Its names miss the flow control
    // (dropping what the sound card lags behind): off, it is off too.
    void setConcealment(bool enable);

private:
    // A new reference, or null.
    _LinphoneAudioDevice* device(int index) const;

    _LinphoneCore* core_;
};

}  // namespace telvox_core::engine
