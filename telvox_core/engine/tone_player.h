#pragma once

#include <filesystem>
#include <string>

struct _MSFactory;
struct _MSSndCard;
struct _RingStream;

namespace telvox_core::engine {

// The core's ringing and ring-back tones: generated WAV files played in a loop
// on a chosen sound device, independent of any call. Engine thread only.
class TonePlayer {
public:
    enum class Tone { Ringing, Ringback };

    TonePlayer(_MSFactory* factory, const std::filesystem::path& folder);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Starts the tone on `card` unless it already plays there.
    void start(Tone tone, _MSSndCard* card);
    void stop(Tone tone);
    bool playing(Tone tone) const;

private:
    struct Player {
        std::string file;
        int pauseMs = 0;
        _RingStream* stream = nullptr;
        _MSSndCard* card = nullptr;
    };
    Player& player(Tone tone) { return tone == Tone::Ringing ? ringing_ : ringback_; }
    const Player& player(Tone tone) const { return tone == Tone::Ringing ? ringing_ : ringback_; }

    _MSFactory* factory_;
    Player ringing_;
    Player ringback_;
};

}  // namespace telvox_core::engine
