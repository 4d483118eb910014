/*
 * Builds a WAV file in memory: a 44-byte header, then one 16-bit sample per frame, with all
 * numbers in little-endian order.
 */
#include "wav_tone.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace peers::fake_pbx {

namespace {

constexpr std::uint32_t kRate = 8000;

void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string wavTone(double seconds, double hertz) {
    const auto samples = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t dataSize = samples * 2;
    std::string wav = "RIFF";
    // Bytes that follow this field: 36 of header plus the samples. One second makes 8000 samples,
    // 16000 data bytes and 16036 here.
    appendLittleEndian(wav, 36 + dataSize, 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);  // size of the format block
    appendLittleEndian(wav, 1, 2);   // PCM
    appendLittleEndian(wav, 1, 2);   // mono
    appendLittleEndian(wav, kRate, 4);
    appendLittleEndian(wav, kRate * 2, 4);  // bytes per second
    appendLittleEndian(wav, 2, 2);          // bytes per frame
    appendLittleEndian(wav, 16, 2);         // bits per sample
    wav += "data";
    appendLittleEndian(wav, dataSize, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // At 0.3 of full scale the peak is 9830.
        const double value = 0.3 * std::sin(2 * std::numbers::pi * hertz * i / kRate);
        // Going through int16_t keeps the two's complement bits of negative samples.
        appendLittleEndian(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32767)), 2);
    }
    return wav;
}

}  // namespace peers::fake_pbx
