#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "telvox/native_objects.h"
#include "telvox_core/abi.h"

namespace telvox {

class AppStateInterface;
class AudDevManager;
class VidDevManager;

// One codec of the engine, as the core lists it.
struct CodecInfo {
    std::string codecId;
    uint8_t priority = 0;
    std::string desc;

    friend bool operator==(const CodecInfo&, const CodecInfo&) = default;
};

// Reads every field; the handle stays with its holder.
CodecInfo pjprojectBindsCodecinfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<CodecInfo> telvoxCorelistofPjprojectBindsCodecinfoFromFfi(telvox_handle list);

// The SIP engine as a whole: starting it, registering threads with it, its
// settings, codecs, tones and device managers, and the callback receiver.
// Statics carry only the calling thread's context id. The interface and its
// wrapper are one class here.
class Endpoint final : public NativeBase {
public:
    TELVOX_NATIVE_CLASS_SYMBOLS(Endpoint);
    explicit Endpoint(telvox_handle handle);

    // A new engine object for this thread (not started).
    static std::shared_ptr<Endpoint> make();
    // The engine's client endpoint, the one `init` starts.
    static std::shared_ptr<Endpoint> clientEndpoint();
    // Registers the receiver of the engine's callbacks on this thread; the
    // receiver unregisters itself when its life ends.
    static void setAppState(AppStateInterface& receiver);
    // Unregisters the receiver if it is the registered one; callbacks already
    // queued for it are dropped.
    static void clearAppState(const AppStateInterface& receiver);
    static void setInputVolume(double level);
    static void setOutputVolume(double level);
    static bool isAutoRecord();
    static void setIsAutoRecord(bool enabled);
    static void setIsReady(bool ready);
    static void setSipOptionsPing(int32_t seconds);
    static std::string recordsPath();
    static void setRecordsPath(std::string_view path);
    static std::string downloadsPath();
    static std::string applicationProxy();
    static void setLoggingLevel(int32_t level);
    static void setRingingDev(int32_t index);

    // Starts the engine from the endpoint configuration document; the engine
    // answers later with endpointReady. Throws EngineError with the core's
    // reason when the engine did not start.
    void init(std::string_view config, std::string_view executablePath);
    void libRegisterThread(std::string_view name);
    bool libIsThreadRegistered();
    void hangupAllCalls();
    std::shared_ptr<AudDevManager> audDevManager();
    std::shared_ptr<VidDevManager> vidDevManager();
    std::vector<CodecInfo> codecEnum2();
    // 0 disables the codec.
    void codecSetPriority(std::string_view codecId, uint32_t priority);
    void playDigit(std::string_view digit);
    // true stops the ring-back tone, false plays it.
    void beepsControl(bool silence);
    // true stops the ringing tone, false plays it.
    void ringingControl(bool silence);
};

}  // namespace telvox
