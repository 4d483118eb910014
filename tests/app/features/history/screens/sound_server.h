#pragma once

// A PulseAudio daemon with a null sink, private to this test binary, so the
// media player has an audio device to play to on a machine without sound.
// It starts before the first test and is what PULSE_SERVER names.

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvala {

class SoundServer : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    QTemporaryDir home_;
    QProcess daemon_;
};

}  // namespace corvala
