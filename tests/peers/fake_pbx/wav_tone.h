#pragma once

#include <string>

namespace peers::fake_pbx {

// A mono 16-bit 8 kHz PCM WAV file of a sine tone, as a recorded call sounds
// in the fake's call history.
std::string wavTone(double seconds, double hertz);

}  // namespace peers::fake_pbx
