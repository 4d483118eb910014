#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "telvox_core/engine/engine_loop.h"
#include "telvox_core/engine/ep_config.h"
#include "telvox_core/engine/event_sink.h"
#include "telvox_core/engine/records.h"
#include "telvox_core/engine/request_gate.h"

struct _MSFactory;

namespace telvox_core::engine {

class Accounts;
struct AccountConfig;
struct Continuation;
struct Session;

// The SIP engine under the core's C interface: pjsua2's endpoint, accounts and
// calls over liblinphone. Every member may be called from any thread; the work
// runs on the engine thread in call order, and members with a result wait for
// it. Events reach the sink on the engine thread, in order.
//
// liblinphone throws on some malformed input. A throw out of its handling of
// a received message is caught where belle-sip hands the message over
// (RequestGate), and the stack serves on. One that escapes anywhere else
// costs the stack, which serves no more: the engine then ends the calls of
// that stack (reported with 500), starts a new one on the same ports with the
// same accounts, settings and subscriptions, and the accounts register again;
// one line in the core log tells of it.
class Engine {
public:
    explicit Engine(EventSink& sink);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Starts the engine from pjsua2's endpoint configuration document and
    // returns once the SIP stack runs; endpointReady follows. Returns why the
    // engine did not start (a document it cannot use, a stack that failed, a
    // second start), also written to the core log; "" once it runs.
    std::string init(const std::string& epConfigJson);
    void shutdown();
    bool running() const;

    void registerThread(const std::string& name);
    bool isThreadRegistered() const;

    // Linear levels 0 to 1; 0 is silence.
    void setInputVolume(double level);
    void setOutputVolume(double level);
    bool autoRecord() const;
    void setAutoRecord(bool on);
    bool ready() const;
    void setReady(bool ready);
    // pjsua's OPTIONS keep-alive interval; liblinphone has no OPTIONS pings, so
    // the transport keep-alive stands in for them.
    void setOptionsPing(int seconds);
    std::string recordsPath() const;
    void setRecordsPath(const std::string& path);
    std::string downloadsPath() const;
    std::string applicationProxy() const;
    void setLoggingLevel(int level);
    void setRingingDevice(int index);
    void hangupAllCalls();

    std::vector<CodecInfo> codecs();
    void setCodecPriority(const std::string& codecId, uint32_t priority);
    void playDigit(const std::string& digit);
    // `silence` true stops the tone, false plays it.
    void beepsControl(bool silence);
    void ringingControl(bool silence);

    // Audio device manager.
    std::vector<AudioDevInfo> audioDevices();
    AudioDevInfo audioDevice(int index);
    int lookupAudioDevice(const std::string& driver, const std::string& name);
    bool setCaptureDevice(int index);
    bool setPlaybackDevice(int index);
    void setPlc(bool enable);
    void setCng(bool enable);
    // The texture that the remote video of calls goes to, through the frame
    // sink of HostDisplay; 0 sends it nowhere. Takes effect while the engine
    // runs. Nothing in the app hands one over yet: its calls are audio-only.
    void setVideoTexture(int64_t textureId);
    // Video device manager.
    std::vector<VideoDevInfo> videoDevices();
    VideoDevInfo videoDevice(int index);
    int lookupVideoDevice(const std::string& driver, const std::string& name);

    // Accounts, by the ids createAccount hands out (never reused). The account
    // documents are pjsua2's "AccountConfig" in JSON.
    int createAccount();
    bool accountExists(int id);
    void configureAccount(int id, const std::string& accountConfigJson);
    void modifyAccount(int id, const std::string& accountConfigJson);
    AccountInfo accountInfo(int id);
    void setRegistration(int id, bool registered);
    void setOnlineStatus(int id, const PresenceStatus& status);
    void subscribe(int id, const std::string& uri, const std::string& event, bool subscribe);
    void clearBuddies(int id);
    void sendMessage(int id, const std::string& destination, const std::string& contentType, const std::string& content);

    // Calls, by the ids the engine hands out (never reused); -1 when the
    // engine is not running.
    int createCall(int accountId);
    bool callExists(int id);
    CallOpParam defaultCallOpParam();
    void makeCall(int id, const std::string& uri, const CallOpParam& param);
    void answer(int id, const CallOpParam& param);
    void hangup(int id, const CallOpParam& param);
    void reinvite(int id, const CallOpParam& param);
    void setHold(int id, const CallOpParam& param);
    void mute(int id, bool muted);
    void dialDtmf(int id, const std::string& digits);
    std::string invite(int id);
    void xfer(int id, const std::string& destination, const CallOpParam& param);
    void transfer(int id, int destinationId, const CallOpParam& param);
    void startRecord(int id);
    void stopRecord(int id);

    // For tests and benchmarks: where the engine listens and its media factory.
    int listeningPort(const std::string& transport);
    _MSFactory* mediaFactory();
    // For tests: mediastreamer2's features (AUDIO_STREAM_FEATURE_*) of the
    // call's running audio stream; 0 without one.
    uint32_t audioStreamFeatures(int callId);
    // For tests that reach liblinphone's own parsers: how received messages
    // reach stacks started from now on (RequestGate).
    void setRequestFilter(RequestFilter filter);
    // For tests that wait out a SIP transaction: its timer T1 (500 ms), also
    // in the stacks that replace this one.
    void setTimerT1(std::chrono::milliseconds t1);

private:
    // Runs fn(session) on the engine thread; a default value when the engine is not running.
    template <class F>
    auto onSession(F&& fn);
    void applyVolumes(Session& session);
    // The period of the transport keep-alive: the shortest interval that the
    // OPTIONS ping setting or an account asks for; 0 switches it off.
    std::chrono::milliseconds keepAlivePeriod(const Accounts& accounts) const;
    void applyKeepAlive(Session& session);
    void applyRinging(Session& session);
    void applyAccount(Session& session, const AccountConfig& config);
    void configure(int id, const std::string& json, bool modify);
    // Engine thread: a new session, with what it continues from its predecessor.
    void startSession(const EpConfig& config, const Continuation& continued);
    // Says whether the new session's stack has its request gate; throws for
    // one that should have it and has not.
    void reportGate(RequestFilter filter);
    void stackThrew(const std::string& what);
    // Runs `apply` on the session now and on every session that replaces it;
    // a later one under the same key takes its place.
    template <class F>
    auto keepApplied(const std::string& key, F apply);

    EventSink& sink_;
    EngineLoop loop_;
    std::unique_ptr<Session> session_;  // engine thread only
    std::map<std::string, std::function<void(Session&)>> kept_;  // engine thread only

    mutable std::mutex mutex_;  // guards the settings below
    std::set<std::thread::id> registeredThreads_;
    double inputVolume_ = 1.0;
    double outputVolume_ = 1.0;
    bool autoRecord_ = false;
    bool ready_ = false;
    int optionsPing_ = 0;
    std::string recordsPath_;
    std::string downloadsPath_;
    int loggingLevel_ = -1;  // -1: as the endpoint document says
    int ringingDevice_ = -2;
    bool ringing_ = false;
    bool ringback_ = false;
    RequestFilter requestFilter_ = RequestFilter::refusing;
};

}  // namespace telvox_core::engine
