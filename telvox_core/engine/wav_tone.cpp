/*
 * Computes all samples in memory as sums of sines, then writes the WAV header and the samples
 * after it in one pass.
 */
#include "telvox_core/engine/wav_tone.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace telvox_core::engine {

namespace {

// The peak of a sample, out of 32767 for 16 bits. The mixed value stays within -1 to 1, so no
// sample goes beyond it.
constexpr double kAmplitude = 9000.0;

// Low byte first, the order RIFF prescribes, whatever the machine's own.
void put16(std::ofstream& out, uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

void writeToneWav(const std::filesystem::path& path, int sampleRate, const std::vector<ToneSegment>& segments) {
    std::vector<int16_t> samples;
    for (const auto& segment : segments) {
        // Multiplied before dividing, to keep the fraction of a second: 400 ms at 8000 Hz is 3200
        // samples.
        const int count = segment.milliseconds * sampleRate / 1000;
        for (int i = 0; i < count; ++i) {
            double value = 0;
            for (double f : segment.frequencies) value += std::sin(2 * M_PI * f * i / sampleRate);
            // The mean keeps two mixed tones as loud at most as one; silence skips it, as it would
            // divide by zero.
            if (!segment.frequencies.empty()) value /= static_cast<double>(segment.frequencies.size());
            samples.push_back(static_cast<int16_t>(std::lround(kAmplitude * value)));
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: of the 44-byte header 36 count, so 16000
    // bytes of samples give 16036.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per sample and bits per sample: 16000, 2 and 16 at 8000 Hz.
    put32(out, static_cast<uint32_t>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

}  // namespace telvox_core::engine
