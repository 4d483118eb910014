#pragma once

#include <string>

namespace fakepbx {

// A mono 16-bit 8 kHz PCM WAV file of a sine tone, as a recorded call sounds
// in the fake's call history.
std::string wavTone(double seconds, double hertz);

}  // namespace fakepbx
