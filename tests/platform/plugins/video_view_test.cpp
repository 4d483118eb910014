/*
 * Checks how the view turns a registered texture into pixels on a widget, and that a frame notice
 * raised on another thread leads to a repaint. The first test grabs the view into an image and
 * samples single pixels; the second counts paint events through an event filter while the event
 * loop runs.
 */
#include "platform/plugins/video_view.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <thread>

#include "platform/plugins/texture_registry.h"
#include "tests/support/event_loop.h"

using platform::plugins::PixelBuffer;
using platform::plugins::PixelBufferTexture;
using platform::plugins::TextureRegistry;
using platform::plugins::VideoView;

namespace {

// A 2 x 1 frame, red on the left and blue on the right, once it is shown.
class TwoPixelTexture {
public:
    // Returning false means there is no frame yet. The callback holds a pointer to this object, so
    // the source must stay in place while the texture is in use.
    PixelBufferTexture texture{[this](PixelBuffer& into) {
        if (!shown) return false;
        into.pixels = {255, 0, 0, 255, 0, 0, 255, 255};
        into.width = 2;
        into.height = 1;
        return true;
    }};
    bool shown = false;
};

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False lets the event go on to the view, which still has to paint itself.
        return false;
    }
};

TEST(VideoView, PaintsTheLatestFrameScaledToFitOnBlack) {
    TextureRegistry textures;
    TwoPixelTexture source;
    const int64_t id = textures.registerTexture(source.texture);
    VideoView view(textures, id);
    view.resize(200, 200);

    EXPECT_EQ(view.grab().toImage().pixelColor(100, 100), QColor(Qt::black)) << "black before the first frame";

    source.shown = true;
    const QImage painted = view.grab().toImage();
    // A 2 x 1 frame fitted into 200 x 200 becomes 200 x 100 and covers y from 50 to 150, so y 20
    // and 180 lie in the bars. The colours are sampled at x 40 and 160, well away from the middle,
    // where scaling may blend them.
    EXPECT_EQ(painted.pixelColor(100, 20), QColor(Qt::black)) << "letterboxed above and below";
    EXPECT_EQ(painted.pixelColor(100, 180), QColor(Qt::black));
    EXPECT_EQ(painted.pixelColor(40, 100).red(), 255);
    EXPECT_EQ(painted.pixelColor(160, 100).blue(), 255);
}

TEST(VideoView, FrameNoticeFromAnotherThreadRepaints) {
    TextureRegistry textures;
    TwoPixelTexture source;
    source.shown = true;
    const int64_t id = textures.registerTexture(source.texture);
    VideoView view(textures, id);
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.resize(40, 20);
    view.show();
    ASSERT_TRUE(test_support::waitUntil([&] { return counter.paints > 0; }));
    // Taken after the first paint, so that showing the view is not mistaken for the effect of the
    // notice.
    const int before = counter.paints;

    // The thread is joined before the wait begins, so the repaint must not depend on the notifying
    // thread still running.
    std::thread([&] { textures.markFrameAvailable(id); }).join();

    EXPECT_TRUE(test_support::waitUntil([&] { return counter.paints > before; }));
}

}  // namespace
