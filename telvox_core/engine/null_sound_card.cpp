/*
 * Registers a sound driver with no hardware behind it: its capture filters synthesise a tone and
 * its playback filters measure and discard what they receive. Registering the driver runs detect,
 * which adds the cards; a card then makes reader or writer filters through createStream, and the
 * media ticker drives each filter's process function. Each filter keeps its own StreamState, while
 * filters of the same factory and device name meet in one meter of the shared registry. Media
 * threads update the meters under its mutex and wake the callers blocked in waitFor.
 */
#include "telvox_core/engine/null_sound_card.h"

#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/msfilter.h>
#include <mediastreamer2/msinterfaces.h>
#include <mediastreamer2/mssndcard.h>
#include <mediastreamer2/msticker.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace telvox_core::engine {

namespace {

// In force until the media graph sets a rate on the filter.
constexpr int kDefaultRate = 8000;
constexpr double kToneHz = 440.0;
constexpr double kToneAmplitude = 8000.0;  // about -12 dBFS
// A level of exactly 64 still counts as silence, 65 is loud.
constexpr int kSilenceThreshold = 64;

// Meters are keyed by factory and device name, so two engines in one process don't mix their
// counts. Looking up a key that is not there yet creates a zeroed meter.
struct MeterRegistry {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::pair<MSFactory*, std::string>, NullSoundCard::Meter> meters;

    template <class F>
    void update(MSFactory* factory, const std::string& device, F&& change) {
        {
            std::lock_guard lock(mutex);
            change(meters[{factory, device}]);
        }
        // Notifies after the mutex is released, so a woken waiter can take it at once. One
        // condition variable serves every device; waiters test their own meter again.
        changed.notify_all();
    }
};

MeterRegistry& registry() {
    // Never destroyed: media threads meter until the engine stops at process exit.
    static MeterRegistry* instance = new MeterRegistry();
    return *instance;
}

// Per-filter state, used by readers and writers alike. startTime is in ticker milliseconds;
// produced counts samples per channel since then.
struct StreamState {
    MSFactory* factory = nullptr;
    std::string device;
    int rate = kDefaultRate;
    int channels = 1;
    float gain = 1.0f;
    uint64_t startTime = 0;
    uint64_t produced = 0;
    bool started = false;
};

StreamState* state(MSFilter* f) {
    return static_cast<StreamState*>(f->data);
}

void streamInit(MSFilter* f) {
    f->data = new StreamState();
}

void streamUninit(MSFilter* f) {
    delete state(f);
}

int setRate(MSFilter* f, void* arg) {
    state(f)->rate = *static_cast<int*>(arg);
    return 0;
}
int getRate(MSFilter* f, void* arg) {
    *static_cast<int*>(arg) = state(f)->rate;
    return 0;
}
int setChannels(MSFilter* f, void* arg) {
    state(f)->channels = *static_cast<int*>(arg);
    return 0;
}
int getChannels(MSFilter* f, void* arg) {
    *static_cast<int*>(arg) = state(f)->channels;
    return 0;
}
int setGain(MSFilter* f, void* arg) {
    state(f)->gain = *static_cast<float*>(arg);
    return 0;
}
int getGain(MSFilter* f, void* arg) {
    *static_cast<float*>(arg) = state(f)->gain;
    return 0;
}

void readerPreprocess(MSFilter* f) {
    auto* s = state(f);
    // Makes the next process call take a new time origin. Without it, a filter that is started
    // again would owe the samples of the whole pause and emit them in one burst.
    s->started = false;
    registry().update(s->factory, s->device, [](NullSoundCard::Meter& m) { ++m.openReaders; });
}

void readerPostprocess(MSFilter* f) {
    auto* s = state(f);
    registry().update(s->factory, s->device, [](NullSoundCard::Meter& m) { --m.openReaders; });
}

// Emits exactly as many samples as the ticker's clock says are due, so the
// stream downstream sees a real-time source.
void readerProcess(MSFilter* f) {
    auto* s = state(f);
    // The first tick only sets the origin: nothing is due yet, so audio starts with the second.
    if (!s->started) {
        s->startTime = f->ticker->time;
        s->produced = 0;
        s->started = true;
    }
    // Counted from the origin, not per tick, so that rounding never adds up. At 11025 Hz with 10
    // ms ticks, due runs 110, 220, 330, 441: the fourth block has 111 samples and makes up for the
    // fractions lost before.
    const uint64_t due = (f->ticker->time - s->startTime) * static_cast<uint64_t>(s->rate) / 1000;
    if (due <= s->produced) return;
    const auto frames = static_cast<size_t>(due - s->produced);
    // Two bytes per sample and channel: 80 frames in stereo take 320 bytes.
    mblk_t* m = allocb(frames * 2 * s->channels, 0);
    auto* out = reinterpret_cast<int16_t*>(m->b_wptr);
    for (size_t i = 0; i < frames; ++i) {
        // The phase follows from the sample's position in the whole stream, so the tone continues
        // without a click from one block to the next.
        const double t = static_cast<double>(s->produced + i) / s->rate;
        const auto sample = static_cast<int16_t>(std::lround(kToneAmplitude * s->gain * std::sin(2 * M_PI * kToneHz * t)));
        for (int c = 0; c < s->channels; ++c) *out++ = sample;
    }
    // The block's length is what lies between its read and write pointers; left where it was, the
    // block would count as empty.
    m->b_wptr = reinterpret_cast<uint8_t*>(out);
    s->produced = due;
    ms_queue_put(f->outputs[0], m);
}

void writerPreprocess(MSFilter* f) {
    auto* s = state(f);
    registry().update(s->factory, s->device, [](NullSoundCard::Meter& m) { ++m.openWriters; });
}

void writerPostprocess(MSFilter* f) {
    auto* s = state(f);
    registry().update(s->factory, s->device, [](NullSoundCard::Meter& m) { --m.openWriters; });
}

// Drains the whole input queue each tick and frees every block, as no filter follows. Totals are
// gathered locally so that the registry is locked once per tick rather than per sample. Channels
// count separately: 80 stereo frames add 160 samples.
void writerProcess(MSFilter* f) {
    auto* s = state(f);
    uint64_t samples = 0;
    uint64_t loud = 0;
    int peak = 0;
    while (mblk_t* m = ms_queue_get(f->inputs[0])) {
        for (auto* p = reinterpret_cast<const int16_t*>(m->b_rptr); p < reinterpret_cast<const int16_t*>(m->b_wptr); ++p) {
            // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
            const int level = std::abs(static_cast<int>(*p));
            ++samples;
            if (level > kSilenceThreshold) ++loud;
            if (level > peak) peak = level;
        }
        freemsg(m);
    }
    // A tick without audio leaves the meter alone, so lastPeak keeps the level of the last audio
    // played.
    if (samples == 0) return;
    registry().update(s->factory, s->device, [&](NullSoundCard::Meter& m) {
        m.samplesPlayed += samples;
        m.loudSamplesPlayed += loud;
        m.lastPeak = peak;
    });
}

// The entry with id 0 ends the table.
MSFilterMethod readerMethods[] = {
    {MS_FILTER_SET_SAMPLE_RATE, setRate},
    {MS_FILTER_GET_SAMPLE_RATE, getRate},
    {MS_FILTER_SET_NCHANNELS, setChannels},
    {MS_FILTER_GET_NCHANNELS, getChannels},
    {MS_AUDIO_CAPTURE_SET_VOLUME_GAIN, setGain},
    {MS_AUDIO_CAPTURE_GET_VOLUME_GAIN, getGain},
    {0, nullptr},
};

// Shares the handlers of the reader and differs in the gain ids. The playback gain is only stored:
// the meter shows the samples as they arrive.
MSFilterMethod writerMethods[] = {
    {MS_FILTER_SET_SAMPLE_RATE, setRate},
    {MS_FILTER_GET_SAMPLE_RATE, getRate},
    {MS_FILTER_SET_NCHANNELS, setChannels},
    {MS_FILTER_GET_NCHANNELS, getChannels},
    {MS_AUDIO_PLAYBACK_SET_VOLUME_GAIN, setGain},
    {MS_AUDIO_PLAYBACK_GET_VOLUME_GAIN, getGain},
    {0, nullptr},
};

MSFilterDesc readerDesc = {
    MS_FILTER_PLUGIN_ID, "TelvoxNullRead", "Tone source of the null sound card", MS_FILTER_OTHER, nullptr, 0, 1,
    streamInit, readerPreprocess, readerProcess, readerPostprocess, streamUninit, readerMethods, 0,
};

MSFilterDesc writerDesc = {
    MS_FILTER_PLUGIN_ID, "TelvoxNullWrite", "Metering sink of the null sound card", MS_FILTER_OTHER, nullptr, 1, 0,
    streamInit, writerPreprocess, writerProcess, writerPostprocess, streamUninit, writerMethods, 0,
};

// Creating the filter runs streamInit, so its state exists by the time the factory and device are
// filled in. They form the meter key and must be set before preprocess runs.
MSFilter* createStream(MSSndCard* card, MSFilterDesc* desc) {
    MSFactory* factory = ms_snd_card_get_factory(card);
    MSFilter* f = ms_factory_create_filter_from_desc(factory, desc);
    state(f)->factory = factory;
    state(f)->device = ms_snd_card_get_name(card);
    return f;
}

MSFilter* createReader(MSSndCard* card) {
    return createStream(card, &readerDesc);
}

MSFilter* createWriter(MSSndCard* card) {
    return createStream(card, &writerDesc);
}

// Declared ahead because cardDesc refers to them, while they reach cardDesc through makeCard.
MSSndCard* duplicate(MSSndCard* card);
void detect(MSSndCardManager* manager);

MSSndCardDesc cardDesc = {
    NullSoundCard::kDriver,
    detect,
    nullptr,  // init
    nullptr,  // set_level
    nullptr,  // get_level
    nullptr,  // set_capture
    nullptr,  // set_control
    nullptr,  // get_control
    createReader,
    createWriter,
    nullptr,  // uninit
    duplicate,
    nullptr,  // unload
    nullptr,  // usage_hint
    nullptr,  // audio_session_activated
    nullptr,  // callkit_enabled
    nullptr,  // audio_route_changed
    nullptr,  // configure
    nullptr,  // reload_requested
};

MSSndCard* makeCard(const char* name, unsigned capabilities) {
    MSSndCard* card = ms_snd_card_new_with_name(&cardDesc, name);
    card->capabilities = capabilities;
    card->device_type = MS_SND_CARD_DEVICE_TYPE_GENERIC_USB;
    return card;
}

// Keeps the name, so streams of the copy count in the same meter as those of the original.
MSSndCard* duplicate(MSSndCard* card) {
    return makeCard(card->name, card->capabilities);
}

void detect(MSSndCardManager* manager) {
    ms_snd_card_manager_add_card(manager, makeCard(NullSoundCard::kHeadset, MS_SND_CARD_CAP_CAPTURE | MS_SND_CARD_CAP_PLAYBACK));
    ms_snd_card_manager_add_card(manager, makeCard(NullSoundCard::kMicrophone, MS_SND_CARD_CAP_CAPTURE));
    ms_snd_card_manager_add_card(manager, makeCard(NullSoundCard::kSpeaker, MS_SND_CARD_CAP_PLAYBACK));
}

}  // namespace

// The switch takes no factory or manager: it holds for the whole process until it is set back.
void NullSoundCard::bypassDetection(bool bypass) {
    ms_snd_card_manager_bypass_soundcard_detection(bypass ? TRUE : FALSE);
}

void NullSoundCard::install(MSFactory* factory) {
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(factory);
    // Copied first, because unregistering a driver changes the list being walked.
    std::vector<MSSndCardDesc*> others;
    for (const bctbx_list_t* it = manager->descs; it; it = it->next) {
        others.push_back(static_cast<MSSndCardDesc*>(it->data));
    }
    for (MSSndCardDesc* desc : others) {
        if (desc != &cardDesc) ms_snd_card_manager_unregister_desc(manager, desc);
    }
    ms_snd_card_manager_register_desc(manager, &cardDesc);
}

// Returns a snapshot taken under the lock; a device that has not been used yet gives all zeros.
NullSoundCard::Meter NullSoundCard::meter(MSFactory* factory, const std::string& device) {
    std::lock_guard lock(registry().mutex);
    return registry().meters[{factory, device}];
}

// Tests the condition before waiting, so one that already holds returns at once. It runs with the
// registry's mutex held and must not call meter or waitFor, which would lock that mutex again.
bool NullSoundCard::waitFor(MSFactory* factory, const std::string& device, const std::function<bool(const Meter&)>& condition,
                            std::chrono::milliseconds timeout) {
    auto& r = registry();
    std::unique_lock lock(r.mutex);
    return r.changed.wait_for(lock, timeout, [&] { return condition(r.meters[{factory, device}]); });
}

}  // namespace telvox_core::engine
