#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct _MSFactory;

namespace telvox_core::engine {

// Sound devices for machines without a sound card (CI, servers). Three devices
// of the driver "Null": "Null Headset" (capture and playback), "Null
// Microphone" (capture only) and "Null Speaker" (playback only). Capture
// produces a steady 440 Hz tone paced by the media ticker, so calls carry real
// RTP audio; playback discards the audio but meters it, which lets tests hear
// what a device played.
class NullSoundCard {
public:
    static constexpr const char* kDriver = "Null";
    static constexpr const char* kHeadset = "Null Headset";
    static constexpr const char* kMicrophone = "Null Microphone";
    static constexpr const char* kSpeaker = "Null Speaker";

    // What one device has done so far, per media factory.
    struct Meter {
        int openReaders = 0;
        int openWriters = 0;
        uint64_t samplesPlayed = 0;
        uint64_t loudSamplesPlayed = 0;  // |sample| above a silence threshold
        int lastPeak = 0;                // largest |sample| of the most recent block played
    };

    // Replaces every sound driver of `factory` by the null devices. Call with the
    // factory created while sound card detection was bypassed (see bypassDetection).
    static void install(_MSFactory* factory);
    // Keeps the other drivers from probing the system (PulseAudio would write
    // under HOME) while a media factory is being created.
    static void bypassDetection(bool bypass);

    static Meter meter(_MSFactory* factory, const std::string& device);
    // Waits until `condition` holds for the device's meter; false on time-out.
    static bool waitFor(_MSFactory* factory, const std::string& device,
                        const std::function<bool(const Meter&)>& condition,
                        std::chrono::milliseconds timeout);
};

}  // namespace telvox_core::engine
