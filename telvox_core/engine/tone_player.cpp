/*
 * Writes both tone files once, at construction, then loops either one through mediastreamer2's
 * ring stream on demand. Each tone has its own stream and card, so the two can sound together. A
 * start on another card goes through stop() first.
 */
#include "telvox_core/engine/tone_player.h"

#include <mediastreamer2/mediastream.h>

#include "telvox_core/engine/wav_tone.h"

namespace telvox_core::engine {

namespace {
constexpr int kRate = 8000;
}  // namespace

TonePlayer::TonePlayer(MSFactory* factory, const std::filesystem::path& folder) : factory_(factory) {
    // Ringing: two short bursts of 440 + 480 Hz, then a pause.
    ringing_.file = (folder / "ringing.wav").string();
    // The pause is not in the file but handed to ring_start: 400 + 200 + 400 ms of sound, then
    // 2000 ms of silence, repeat every 3 seconds.
    ringing_.pauseMs = 2000;
    writeToneWav(ringing_.file, kRate, {{400, {440, 480}}, {200, {}}, {400, {440, 480}}});
    // Ring-back: 425 Hz for a second, four seconds of pause.
    ringback_.file = (folder / "ringback.wav").string();
    ringback_.pauseMs = 4000;
    writeToneWav(ringback_.file, kRate, {{1000, {425}}});
}

TonePlayer::~TonePlayer() {
    stop(Tone::Ringing);
    stop(Tone::Ringback);
}

void TonePlayer::start(Tone tone, MSSndCard* card) {
    Player& p = player(tone);
    if (p.stream && p.card == card) return;
    stop(tone);
    // After the stop above, a null card just leaves the tone silent.
    if (!card) return;
    p.stream = ring_start(factory_, p.file.c_str(), p.pauseMs, card);
    // The card is kept only with a live stream, so a start that failed is tried again by the next
    // call.
    p.card = p.stream ? card : nullptr;
}

void TonePlayer::stop(Tone tone) {
    Player& p = player(tone);
    if (p.stream) ring_stop(p.stream);
    p.stream = nullptr;
    p.card = nullptr;
}

bool TonePlayer::playing(Tone tone) const {
    return player(tone).stream != nullptr;
}

}  // namespace telvox_core::engine
