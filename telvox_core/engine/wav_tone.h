#pragma once

#include <filesystem>
#include <vector>

namespace telvox_core::engine {

// Writes a 16-bit mono WAV file made of tone and pause segments. The core
// generates its ringing and ring-back tones this way, so they never depend on
// sound files being installed.
struct ToneSegment {
    int milliseconds = 0;
    std::vector<double> frequencies;  // mixed; empty is silence
};

void writeToneWav(const std::filesystem::path& path, int sampleRate, const std::vector<ToneSegment>& segments);

}  // namespace telvox_core::engine
