#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>

#include "platform/plugins/texture_registrar.h"

namespace platform::plugins {

class TextureRegistry;

// Paints the latest frame of one texture, scaled to fit and centred on black,
// and repaints whenever the texture announces a new frame.
class VideoView : public QWidget {
    Q_OBJECT

public:
    VideoView(TextureRegistry& textures, int64_t textureId, QWidget* parent = nullptr);
    ~VideoView() override;

    int64_t textureId() const { return textureId_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextureRegistry& textures_;
    const int64_t textureId_;
    int listenerId_ = 0;
    // Frames can be announced faster than the GUI thread paints: one queued
    // repaint at a time is enough.
    std::atomic<bool> repaintQueued_{false};
    PixelBuffer frame_;
};

}  // namespace platform::plugins
