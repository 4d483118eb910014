#include "platform/plugins/video_view.h"

#include <QImage>
#include <QPainter>

#include "platform/plugins/texture_registry.h"

namespace platform::plugins {

VideoView::VideoView(TextureRegistry& textures, int64_t textureId, QWidget* parent)
    : QWidget(parent), textures_(textures), textureId_(textureId) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    listenerId_ = textures_.addFrameListener(textureId_, [this] {
        if (repaintQueued_.exchange(true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                repaintQueued_ = false;
                update();
            },
            Qt::QueuedConnection);
    });
}

// Removing the listener waits for one that is running, so no notice reaches
// the widget once it has begun to go; a queued repaint dies with it.
VideoView::~VideoView() {
    textures_.removeFrameListener(listenerId_);
}

void VideoView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // The copy is taken under the texture's lock; painting reads only the copy.
    if (!textures_.copyFrame(textureId_, frame_)) return;
    const QImage image(frame_.pixels.data(), frame_.width, frame_.height, frame_.width * 4,
                       QImage::Format_RGBA8888);
    QRect target(QPoint(), image.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

}  // namespace platform::plugins

#include "moc_video_view.cpp"
