/*
 * Shows remote video by handing it to a callback instead of drawing it. A filter instance keeps a
 * DisplayState from init to uninit; the window methods store a texture id in it, and process reads
 * that id on each tick, converts the newest picture and passes it to the sink. The state belongs
 * to one instance whereas the sink is shared by the process, so a mutex keeps it from being
 * replaced while a frame is delivered.
 */
#include "telvox_core/engine/host_display.h"

#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msinterfaces.h>
#include <mediastreamer2/msvideo.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "telvox_core/engine/rgba_frame.h"

namespace telvox_core::engine {
namespace {

struct Sink {
    std::mutex mutex;
    FrameSink sink;
};

Sink& sink() {
    // Never destroyed: media threads may display until the engine stops at process exit.
    static Sink* instance = new Sink();
    return *instance;
}

struct DisplayState {
    // The texture id, as liblinphone passes native window ids; set from the engine thread.
    std::atomic<void*> window{nullptr};
    // Kept between ticks so its storage can be reused; a later picture overwrites it, so a sink
    // must copy the pixels it wants to keep.
    std::vector<uint8_t> rgba;
};

DisplayState* displayState(MSFilter* f) {
    return static_cast<DisplayState*>(f->data);
}

void init(MSFilter* f) {
    f->data = new DisplayState();
}

void uninit(MSFilter* f) {
    delete displayState(f);
}

int64_t textureOf(void* window) {
    const auto id = static_cast<int64_t>(reinterpret_cast<intptr_t>(window));
    return id > 0 ? id : 0;  // liblinphone's "no display" is -1
}

// Input 0 is the remote video, input 1 the local preview, which nobody shows.
void process(MSFilter* f) {
    mblk_t* newest = nullptr;
    // Taking a message from the queue passes its ownership here: with three pictures waiting, the
    // first two are freed and the third is shown.
    while (mblk_t* m = ms_queue_get(f->inputs[0])) {
        if (newest) freemsg(newest);
        newest = m;
    }
    if (f->inputs[1]) ms_queue_flush(f->inputs[1]);
    if (!newest) return;

    auto* s = displayState(f);
    MSPicture picture;
    const int64_t texture = textureOf(s->window);
    if (texture != 0 && ms_yuv_buf_init_from_mblk(&picture, newest) == 0) {
        YuvPicture yuv{picture.w, picture.h, {picture.planes[0], picture.planes[1], picture.planes[2]},
                       {picture.strides[0], picture.strides[1], picture.strides[2]}};
        toRgba(yuv, s->rgba);
        Sink& target = sink();
        // Held through the callback, so once setSink returns the former sink is no longer running;
        // a sink that called setSink itself would deadlock.
        const std::lock_guard lock(target.mutex);
        if (target.sink) target.sink(s->rgba.data(), picture.w, picture.h, static_cast<int32_t>(s->rgba.size()), texture);
    }
    // Freed last, as the picture's planes point into this message.
    freemsg(newest);
}

int setWindow(MSFilter* f, void* arg) {
    displayState(f)->window = *static_cast<void**>(arg);
    return 0;
}

int getWindow(MSFilter* f, void* arg) {
    *static_cast<void**>(arg) = displayState(f)->window;
    return 0;
}

MSFilterMethod methods[] = {
    {MS_VIDEO_DISPLAY_SET_NATIVE_WINDOW_ID, setWindow},
    {MS_VIDEO_DISPLAY_GET_NATIVE_WINDOW_ID, getWindow},
    {0, nullptr},
};

MSFilterDesc description = {
    MS_FILTER_PLUGIN_ID, HostDisplay::kFilterName, "Remote video as RGBA frames for the host", MS_FILTER_OTHER,
    nullptr, 2, 0, init, nullptr, process, nullptr, uninit, methods, 0,
};

}  // namespace

void HostDisplay::registerWith(MSFactory* factory) {
    ms_factory_register_filter(factory, &description);
}

void HostDisplay::setSink(FrameSink frameSink) {
    Sink& target = sink();
    const std::lock_guard lock(target.mutex);
    target.sink = std::move(frameSink);
}

}  // namespace telvox_core::engine
