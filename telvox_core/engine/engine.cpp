/*
 * Brings requests from the app's threads to the engine thread, where the SIP session lives, and
 * returns their results. Most operations pass through onSession, which yields a default value when
 * there is no session. Settings outlive a session in two ways: plain values guarded by mutex_,
 * which the apply functions read afresh, and functions in kept_, which startSession runs again.
 * init starts the loop and the first session; after a throw from the stack, stackThrew builds a
 * new session from what the old one hands on. shutdown destroys the session on the loop.
 */
#include "telvox_core/engine/engine.h"

#include <linphone/core.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "telvox_core/engine/account_config.h"
#include "telvox_core/engine/json_fields.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/session.h"

namespace telvox_core::engine {

namespace {

// The gain that stands for silence: 16-bit samples scaled by it round to 0.
constexpr float kSilenceDb = -120.0f;

// liblinphone's software gains in dB scale the samples by 10^(dB/10), so a
// linear level L is 10*log10(L) of them.
float gainDb(double level) {
    // The logarithm has no finite value at 0, so 0 and below become silence. Levels above 1 are
    // cut to 1, which is 0 dB, so there is no amplification; 0.5 gives about -3 dB.
    if (level <= 0) return kSilenceDb;
    return static_cast<float>(10.0 * std::log10(std::min(level, 1.0)));
}

std::string homeFolder(const char* sub) {
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + sub;
}

// Collects the transports the configured accounts need. Whatever is not "tcp" counts as UDP, and
// an account without a configuration adds nothing.
SipStack::Transports transportsOf(const Accounts::Snapshot& accounts) {
    SipStack::Transports used;
    for (const auto& account : accounts.accounts) {
        if (account.config) (account.config->transport() == "tcp" ? used.tcp : used.udp) = true;
    }
    return used;
}

}  // namespace

// Runs `fn` on the engine thread and waits for its result, which is why callers may capture their
// arguments by reference. Without a session, or with the loop stopped, the result is R(): false,
// 0, null or an empty record. Callers for which 0 would look like a real id or index check
// running() first.
template <class F>
auto Engine::onSession(F&& fn) {
    using R = decltype(fn(std::declval<Session&>()));
    try {
        return loop_.run([&]() -> R {
            if (!session_) return R();
            return fn(*session_);
        });
    } catch (const EngineLoop::NotRunning&) {
        return R();
    }
}

Engine::Engine(EventSink& sink)
    : sink_(sink), recordsPath_(homeFolder("/Documents/Corvala/Records")), downloadsPath_(homeFolder("/Downloads")) {}

Engine::~Engine() {
    shutdown();
}

// Returns an empty string once the engine runs, otherwise the reason it does not, which is logged
// too. The configuration is parsed before the check for a running engine, so a malformed one is
// reported as such even on a second call.
std::string Engine::init(const std::string& epConfigJson) {
    LogTap& tap = LogTap::instance();
    const auto refuse = [&tap](unsigned level, std::string reason) {
        tap.write(level, reason);
        return reason;
    };
    EpConfig config;
    try {
        config = EpConfig::fromJsonText(epConfigJson);
    } catch (const json_fields::ConfigError& error) {
        return refuse(1, std::string("endpoint configuration refused: ") + error.what());
    }
    if (loop_.running()) return refuse(2, "the engine is already running; a second start is ignored");
    {
        std::lock_guard lock(mutex_);
        // A level of 0 or more set through setLoggingLevel takes precedence over the one in the
        // configuration.
        if (loggingLevel_ >= 0) config.logLevel = static_cast<unsigned>(loggingLevel_);
    }
    // The log is set up before the session is created, so that what the stack reports while
    // starting is recorded.
    tap.configure(config.logLevel, config.msgLogging != 0, config.logFilename);
    tap.install();
    // Set before the loop starts, so the loop does not run without it.
    loop_.setThrowHandler([this](const std::string& what) { stackThrew(what); });
    loop_.start();
    // The session is created on the engine thread, like everything that uses it later. An
    // exception is turned into text there, and init decides what to do with it once the loop has
    // answered.
    const std::string failure = loop_.run([this, &config]() -> std::string {
        try {
            startSession(config, Continuation{});
        } catch (const std::exception& error) {
            return std::string("the engine could not start: ") + error.what();
        }
        LogTap::instance().write(3, "engine started: " + session_->config.toString());
        sink_.endpointReady();
        return {};
    });
    if (failure.empty()) return failure;
    // The loop was started only for this session; left running, it would make the next init refuse
    // as a second start.
    loop_.stop();
    return refuse(1, failure);
}

// Builds a session and brings it to the state the app has asked for. It serves a first start,
// where `continued` is empty, and a restart, where it carries the old session's port, accounts,
// subscriptions and next call id. The order matters: core settings come first, then the accounts,
// then what depends on them. Runs on the engine thread and throws if the session cannot be made.
void Engine::startSession(const EpConfig& config, const Continuation& continued) {
    // Handed over as functions, not values, so a change of the recording settings reaches calls of
    // the running session.
    Calls::Policy policy{[this] { return autoRecord(); }, [this] { return recordsPath(); }, {}};
    SipStack::Options options{.udpPort = continued.udpPort, .transports = transportsOf(continued.accounts)};
    {
        std::lock_guard lock(mutex_);
        options.filter = requestFilter_;
    }
    session_ = std::make_unique<Session>(config, options, loop_, sink_, std::move(policy), continued.firstCallId);
    // Comes before the loop is given the stack's pump: if this throws, the session is destroyed
    // and the loop must not hold a pointer into it.
    reportGate(options.filter);
    Session& s = *session_;
    loop_.attach(&s.pump);
    applyVolumes(s);
    applyRinging(s);
    // Devices, codec priorities and the other kept settings are in place before the accounts are
    // restored.
    for (const auto& [key, apply] : kept_) apply(s);
    s.accounts.restore(continued.accounts);
    for (const auto& kept : continued.accounts.accounts) {
        // An account that was created but not configured has no settings to apply and no identity
        // to publish a status for.
        if (!kept.config) continue;
        applyAccount(s, *kept.config);
        if (kept.online) s.publisher.publish(kept.config->idUri, *kept.online);
    }
    for (const auto& [uri, event] : continued.subscriptions) s.subscriptions.subscribe(uri, event);
    // applyAccount does this for each configured account; this call covers a session that has
    // none, where the period comes from setOptionsPing alone.
    applyKeepAlive(s);
}

// Every bound on received requests is the gate's, so a stack it could not
// be attached to is not run: the stack is stopped again and the start fails,
// saying why. Tests that reach liblinphone's parsers go without a gate.
void Engine::reportGate(RequestFilter filter) {
    if (filter == RequestFilter::absent) {
        LogTap::instance().write(2, "request gate left out: received requests reach liblinphone unfiltered");
    } else if (session_->stack.gateAttached()) {
        LogTap::instance().write(3, "request gate attached to liblinphone's SIP layer");
    } else {
        // Dropped before the throw, so that later operations find no session instead of one
        // without its gate.
        session_.reset();
        throw std::runtime_error(
            "the request gate could not be attached to liblinphone's SIP layer (its layout is not liblinphone "
            "5.1's); without it no received request would be bounded");
    }
}

// Called as the throw unwinds (the loop has detached the stack); the new
// stack is started by a task of its own, outside the old one's frames.
void Engine::stackThrew(const std::string& what) {
    // The throw may come when no session is left, and then there is nothing to replace.
    if (!session_) return;
    session_->stack.abandon();
    loop_.post([this, what] {
        // Checked again because the task runs later, when the session may already be gone.
        if (!session_) return;
        // Both are copies, taken while the session still exists; the reset below destroys the
        // originals.
        const EpConfig config = session_->config;
        const Continuation continued = session_->continuation();
        // Calls do not carry over to the new session, so the app is told of their end while the
        // old one can still report it. Only the numbering goes on.
        session_->calls.endAll();
        // The old session must be gone before the new one is built, because the new stack is asked
        // to take the same UDP port. Assigning over session_ in startSession would construct the
        // new one first.
        session_.reset();
        const std::string lost = "the SIP stack threw on received input (" + what + ")";
        try {
            startSession(config, continued);
        } catch (const std::exception& error) {
            // The loop stays up after a failed restart, so running() still answers true; the log
            // record is where the failure shows.
            LogTap::instance().write(1, lost + " and could not be started again: " + error.what());
            return;
        }
        LogTap::instance().write(1, lost + "; started again with its accounts");
    });
}

// Applies a setting now and stores it for later sessions, one per key, so a new value replaces the
// old one. `apply` must capture by value, since it is called again long after the caller has
// returned. It is stored whatever it returns, but only if there is a session. kept_ needs no lock
// because it is used on the engine thread only.
template <class F>
auto Engine::keepApplied(const std::string& key, F apply) {
    return onSession([&](Session& s) {
        kept_[key] = apply;
        return apply(s);
    });
}

// Read when a session is started, so a change takes effect with the next one and leaves the
// running stack as it is.
void Engine::setRequestFilter(RequestFilter filter) {
    std::lock_guard lock(mutex_);
    requestFilter_ = filter;
}

void Engine::setTimerT1(std::chrono::milliseconds t1) {
    keepApplied("timer T1", [t1](Session& s) { s.stack.setTimerT1(t1); });
}

void Engine::shutdown() {
    // The cleanup is passed to the loop so that the session ends on the thread that used it. The
    // pump is detached first, because it is part of the session destroyed next.
    loop_.stop([this] {
        loop_.attach(nullptr);
        session_.reset();
    });
}

bool Engine::running() const {
    return loop_.running();
}

// Remembers the calling thread by its id; the name passed in is not used. isThreadRegistered
// likewise answers for the thread that asks.
void Engine::registerThread(const std::string&) {
    std::lock_guard lock(mutex_);
    registeredThreads_.insert(std::this_thread::get_id());
}

bool Engine::isThreadRegistered() const {
    std::lock_guard lock(mutex_);
    return registeredThreads_.count(std::this_thread::get_id()) > 0;
}

// The level is stored even when no session exists, and startSession applies it later.
void Engine::setInputVolume(double level) {
    {
        std::lock_guard lock(mutex_);
        inputVolume_ = level;
    }
    // Must stay outside the lock: applyVolumes takes mutex_ on the engine thread while this thread
    // waits for it, so holding the mutex here would block both for good. The other setters that
    // store a value and then call onSession follow the same pattern.
    onSession([this](Session& s) { applyVolumes(s); });
}

void Engine::setOutputVolume(double level) {
    {
        std::lock_guard lock(mutex_);
        outputVolume_ = level;
    }
    onSession([this](Session& s) { applyVolumes(s); });
}

// Copies the levels under the lock and calls liblinphone after releasing it, so other threads are
// not held up by the core.
void Engine::applyVolumes(Session& s) {
    double input;
    double output;
    {
        std::lock_guard lock(mutex_);
        input = inputVolume_;
        output = outputVolume_;
    }
    LinphoneCore* core = s.stack.core();
    linphone_core_set_playback_gain_db(core, gainDb(output));
    linphone_core_set_mic_gain_db(core, gainDb(input));
}

bool Engine::autoRecord() const {
    std::lock_guard lock(mutex_);
    return autoRecord_;
}

void Engine::setAutoRecord(bool on) {
    std::lock_guard lock(mutex_);
    autoRecord_ = on;
}

bool Engine::ready() const {
    std::lock_guard lock(mutex_);
    return ready_;
}

void Engine::setReady(bool ready) {
    std::lock_guard lock(mutex_);
    ready_ = ready;
}

void Engine::setOptionsPing(int seconds) {
    {
        std::lock_guard lock(mutex_);
        optionsPing_ = seconds;
    }
    onSession([this](Session& s) { applyKeepAlive(s); });
}

// Picks the shorter of two periods, where 0 means not asked for: the app's ping and what the
// accounts ask for. 30 and 20 give 20, 30 and 0 give 30, 0 and 20 give 20, and 0 with 0 stays 0. A
// negative ping counts as 0.
std::chrono::milliseconds Engine::keepAlivePeriod(const Accounts& accounts) const {
    unsigned seconds;
    {
        std::lock_guard lock(mutex_);
        seconds = optionsPing_ > 0 ? static_cast<unsigned>(optionsPing_) : 0;
    }
    const unsigned asked = accounts.keepAliveSeconds();
    if (seconds == 0 || (asked > 0 && asked < seconds)) seconds = asked;
    return std::chrono::seconds(seconds);
}

void Engine::applyKeepAlive(Session& s) {
    s.stack.setKeepAlive(keepAlivePeriod(s.accounts));
}

std::string Engine::recordsPath() const {
    std::lock_guard lock(mutex_);
    return recordsPath_;
}

void Engine::setRecordsPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    recordsPath_ = path;
}

std::string Engine::downloadsPath() const {
    std::lock_guard lock(mutex_);
    return downloadsPath_;
}

std::string Engine::applicationProxy() const {
    // The core learns of no application proxy; the app keeps the value only when it is not empty.
    return {};
}

void Engine::setLoggingLevel(int level) {
    {
        std::lock_guard lock(mutex_);
        loggingLevel_ = level;
    }
    // A negative level acts as 0 on the running log, but it is stored as given, and init then
    // leaves the configured level in force.
    LogTap::instance().setLevel(static_cast<unsigned>(std::max(level, 0)));
}

// A ringing tone already playing is stopped first, then started on the new device if ringing is
// switched on. Ringback is not moved, as it does not use this device.
void Engine::setRingingDevice(int index) {
    {
        std::lock_guard lock(mutex_);
        ringingDevice_ = index;
    }
    onSession([this](Session& s) {
        s.tones.stop(TonePlayer::Tone::Ringing);
        applyRinging(s);
    });
}

// `silence` is the opposite of the stored flag: true ends the ringback tone, false starts it.
// ringingControl does the same for the ringing tone.
void Engine::beepsControl(bool silence) {
    {
        std::lock_guard lock(mutex_);
        ringback_ = !silence;
    }
    onSession([this](Session& s) { applyRinging(s); });
}

void Engine::ringingControl(bool silence) {
    {
        std::lock_guard lock(mutex_);
        ringing_ = !silence;
    }
    onSession([this](Session& s) { applyRinging(s); });
}

// Brings both tones to the state the stored flags ask for, so callers only change a flag and call
// this. The ringing tone plays on the chosen device, ringback on the default playback device.
void Engine::applyRinging(Session& s) {
    bool ringing;
    bool ringback;
    int device;
    {
        std::lock_guard lock(mutex_);
        ringing = ringing_;
        ringback = ringback_;
        device = ringingDevice_;
    }
    if (ringing) {
        s.tones.start(TonePlayer::Tone::Ringing, s.audio.playbackCard(device));
    } else {
        s.tones.stop(TonePlayer::Tone::Ringing);
    }
    if (ringback) {
        s.tones.start(TonePlayer::Tone::Ringback, s.audio.playbackCard(AudioDevices::kDefaultPlayback));
    } else {
        s.tones.stop(TonePlayer::Tone::Ringback);
    }
}

void Engine::hangupAllCalls() {
    onSession([](Session& s) { s.calls.hangupAll(); });
}

std::vector<CodecInfo> Engine::codecs() {
    return onSession([](Session& s) { return s.codecs.list(); });
}

void Engine::setCodecPriority(const std::string& codecId, uint32_t priority) {
    // The codec id is part of the key, so each codec keeps its own priority across restarts.
    const bool known = keepApplied("codec " + codecId, [codecId, priority](Session& s) {
        return s.codecs.setPriority(codecId, priority);
    });
    // false also comes back when there is no engine to ask, so the warning is limited to a running
    // one.
    if (!known && running()) LogTap::instance().write(2, "unknown codec " + codecId);
}

void Engine::playDigit(const std::string& digit) {
    if (digit.empty()) return;
    // Only the first character is played, for 150 ms, to the local user; digits for the other
    // party go through dialDtmf.
    onSession([&](Session& s) { linphone_core_play_dtmf(s.stack.core(), digit.front(), 150); });
}

std::vector<AudioDevInfo> Engine::audioDevices() {
    return onSession([](Session& s) { return s.audio.list(); });
}

AudioDevInfo Engine::audioDevice(int index) {
    // onSession's default record would carry neither the "error" mark nor the index asked for, so
    // the stopped engine is answered here.
    if (!running()) return AudioDevInfo{"", "", 0, 0, "error", index};
    return onSession([&](Session& s) { return s.audio.info(index); });
}

int Engine::lookupAudioDevice(const std::string& driver, const std::string& name) {
    // The default result would be 0, which could pass for a device that was found.
    if (!running()) return -1;
    return onSession([&](Session& s) { return s.audio.lookup(driver, name); });
}

bool Engine::setCaptureDevice(int index) {
    // The index is kept and looked up again in each new session. The result is also false when
    // there is no session.
    return keepApplied("capture device", [index](Session& s) { return s.audio.setAsCapture(index); });
}

bool Engine::setPlaybackDevice(int index) {
    return keepApplied("playback device", [index](Session& s) { return s.audio.setAsPlayback(index); });
}

void Engine::setPlc(bool enable) {
    keepApplied("packet-loss concealment", [enable](Session& s) { s.audio.setConcealment(enable); });
}

void Engine::setCng(bool enable) {
    keepApplied("comfort noise", [enable](Session& s) {
        linphone_core_enable_generic_comfort_noise(s.stack.core(), enable ? TRUE : FALSE);
    });
}

void Engine::setVideoTexture(int64_t textureId) {
    keepApplied("video texture", [textureId](Session& s) {
        // The texture id travels as a number inside the pointer argument; it is not the address of
        // anything here.
        linphone_core_set_native_video_window_id(s.stack.core(), reinterpret_cast<void*>(static_cast<intptr_t>(textureId)));
    });
}

std::vector<VideoDevInfo> Engine::videoDevices() {
    return onSession([](Session& s) { return s.video.list(); });
}

VideoDevInfo Engine::videoDevice(int index) {
    if (!running()) return VideoDevInfo{"", "error", index};
    return onSession([&](Session& s) { return s.video.info(index); });
}

int Engine::lookupVideoDevice(const std::string& driver, const std::string& name) {
    if (!running()) return -1;
    return onSession([&](Session& s) { return s.video.lookup(driver, name); });
}

int Engine::createAccount() {
    // Without this check a stopped engine would answer 0, which reads as an account id.
    if (!running()) return -1;
    return onSession([](Session& s) { return s.accounts.create(); });
}

bool Engine::accountExists(int id) {
    return onSession([&](Session& s) { return s.accounts.find(id) != nullptr; });
}

void Engine::configureAccount(int id, const std::string& json) {
    configure(id, json, false);
}

void Engine::modifyAccount(int id, const std::string& json) {
    configure(id, json, true);
}

// Shared by the first configuration and later changes. The JSON is parsed on the caller's thread,
// but an error is only carried along, because reporting it needs the account's info from the
// engine thread. An unknown id is ignored without a report, even when the JSON is malformed.
void Engine::configure(int id, const std::string& json, bool modify) {
    AccountConfig config;
    std::string problem;
    try {
        config = AccountConfig::fromJsonText(json);
    } catch (const json_fields::ConfigError& error) {
        problem = error.what();
    }
    onSession([&](Session& s) {
        SipAccount* account = s.accounts.find(id);
        if (!account) return;
        if (!problem.empty()) {
            // The account stays as it was; the refusal reaches the app as a failed registration.
            LogTap::instance().write(1, "account configuration refused: " + problem);
            sink_.onRegState(id, OnRegStateParam{"Invalid account configuration: " + problem, 400, 0, 0}, account->info());
            return;
        }
        // The stack listens for the new transport before the account's first request goes out.
        Accounts::Snapshot accounts = s.accounts.snapshot();
        // The new configuration is put into the copy first, so the stack is asked for what all
        // accounts need after the change. If this account moves from UDP to TCP while another
        // stays on UDP, both are requested.
        for (auto& kept : accounts.accounts) {
            if (kept.id == id) kept.config = config;
        }
        s.stack.listenFor(transportsOf(accounts));
        // The comma expression makes a first configuration count as a replacement; modify reports
        // for itself whether it was one.
        const bool replaced = modify ? account->modify(config) : (account->configure(config), true);
        if (replaced) s.messenger.reset();
        applyAccount(s, config);
    });
}

// These settings belong to the core, not to one account, so with several accounts the port range
// and the camera are those of the account applied last.
void Engine::applyAccount(Session& s, const AccountConfig& config) {
    LinphoneCore* core = s.stack.core();
    if (config.rtpPort > 0) {
        // Without a range 1000 ports are added: 40000 gives 40000 to 41000. The end is capped at
        // the highest port number, so 65000 gives 65000 to 65535.
        const unsigned last = std::min(65535u, config.rtpPort + (config.rtpPortRange ? config.rtpPortRange : 1000));
        linphone_core_set_audio_port_range(core, static_cast<int>(config.rtpPort), static_cast<int>(last));
    } else {
        // -1 leaves the choice of port to liblinphone, and also undoes a range set by an earlier
        // configuration.
        linphone_core_set_audio_port(core, -1);
    }
    applyKeepAlive(s);
    s.video.select(config.defaultCaptureDevice);
}

AccountInfo Engine::accountInfo(int id) {
    return onSession([&](Session& s) {
        SipAccount* account = s.accounts.find(id);
        return account ? account->info() : AccountInfo{};
    });
}

void Engine::setRegistration(int id, bool registered) {
    onSession([&](Session& s) {
        if (SipAccount* account = s.accounts.find(id)) account->setRegistration(registered);
    });
}

// A status for an account that is not configured yet is dropped, not stored, since there is no
// identity to publish it under.
void Engine::setOnlineStatus(int id, const PresenceStatus& status) {
    onSession([&](Session& s) {
        SipAccount* account = s.accounts.find(id);
        if (!account || !account->config()) return;
        account->noteOnlineStatus(status);
        s.publisher.publish(account->config()->idUri, status);
    });
}

void Engine::subscribe(int id, const std::string& uri, const std::string& event, bool subscribe) {
    // Queued, not awaited: restoring the subscriptions of thousands of
    // contacts must not wait for a turn of the engine thread for each.
    loop_.post([this, id, uri, event, subscribe] {
        // The account is looked up when the task runs, not when it is queued. It only has to
        // exist: the subscription itself is made by address and event, without the account id.
        if (!session_ || !session_->accounts.find(id)) return;
        if (subscribe) {
            session_->subscriptions.subscribe(uri, event);
        } else {
            session_->subscriptions.unsubscribe(uri, event);
        }
    });
}

void Engine::clearBuddies(int id) {
    onSession([&](Session& s) {
        // The id only decides whether anything happens; clear is not told which account asked.
        if (s.accounts.find(id)) s.subscriptions.clear();
    });
}

void Engine::sendMessage(int id, const std::string& destination, const std::string& contentType, const std::string& content) {
    onSession([&](Session& s) {
        if (SipAccount* account = s.accounts.find(id)) s.messenger.send(account->account(), destination, contentType, content);
    });
}

int Engine::createCall(int accountId) {
    // As with accounts, -1 keeps a stopped engine from answering 0, which could be taken for a
    // call id.
    if (!running()) return -1;
    return onSession([&](Session& s) { return s.calls.create(accountId); });
}

bool Engine::callExists(int id) {
    return onSession([&](Session& s) { return s.calls.exists(id); });
}

// Needs neither a session nor the engine thread, so it works before init as well.
CallOpParam Engine::defaultCallOpParam() {
    return Calls::defaultOpParam();
}

void Engine::makeCall(int id, const std::string& uri, const CallOpParam& param) {
    onSession([&](Session& s) { s.calls.makeCall(id, uri, param); });
}

void Engine::answer(int id, const CallOpParam& param) {
    onSession([&](Session& s) { s.calls.answer(id, param); });
}

void Engine::hangup(int id, const CallOpParam& param) {
    onSession([&](Session& s) { s.calls.hangup(id, param); });
}

void Engine::reinvite(int id, const CallOpParam& param) {
    onSession([&](Session& s) { s.calls.reinvite(id, param); });
}

void Engine::setHold(int id, const CallOpParam&) {
    onSession([&](Session& s) { s.calls.setHold(id); });
}

void Engine::mute(int id, bool muted) {
    onSession([&](Session& s) { s.calls.mute(id, muted); });
}

void Engine::dialDtmf(int id, const std::string& digits) {
    onSession([&](Session& s) { s.calls.dialDtmf(id, digits); });
}

std::string Engine::invite(int id) {
    return onSession([&](Session& s) { return s.calls.invite(id); });
}

void Engine::xfer(int id, const std::string& destination, const CallOpParam&) {
    onSession([&](Session& s) { s.calls.xfer(id, destination); });
}

void Engine::transfer(int id, int destinationId, const CallOpParam&) {
    onSession([&](Session& s) { s.calls.transfer(id, destinationId); });
}

void Engine::startRecord(int id) {
    onSession([&](Session& s) { s.calls.startRecord(id); });
}

void Engine::stopRecord(int id) {
    onSession([&](Session& s) { s.calls.stopRecord(id); });
}

int Engine::listeningPort(const std::string& transport) {
    return onSession([&](Session& s) { return s.stack.listeningPort(transport); });
}

// Null without a session. The factory comes from the current session's stack, so a pointer
// obtained before a restart must not be used after it.
_MSFactory* Engine::mediaFactory() {
    return onSession([](Session& s) { return s.stack.mediaFactory(); });
}

uint32_t Engine::audioStreamFeatures(int callId) {
    return onSession([&](Session& s) { return s.calls.audioStreamFeatures(callId); });
}

}  // namespace telvox_core::engine
