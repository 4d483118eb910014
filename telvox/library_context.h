#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "telvox/native_symbols.h"

namespace telvox {

// The owner thread's side of a callback waiter: runs each posted action on
// the owner's thread, in posting order. The waiter posts one action per
// wake-up.
class OwnerPort {
public:
    virtual ~OwnerPort() = default;
    virtual void post(std::function<void()> action) = 0;
};

enum class ContextOrigin { main, spawned };
enum class WaitCallbackResult { stopped, hasIncoming, timedOut };

// The name the core goes by when no thread has named it.
inline constexpr const char* kDefaultLibraryName = "libtelvox.so";

// Every thread that talks to the SIP core owns one library context: the
// library its symbols come from, the context id the core gave it, and a
// callback waiter, a thread that blocks in the core until callbacks are
// queued for that id and then wakes the owner, which runs them. All of it is
// per thread; nothing is shared between threads.
class LibraryContext {
public:
    // Loads the library (when a name is given), checks that the core accepts
    // this binding, registers the thread with the core's callback queue and
    // starts the waiter, which wakes the owner through `port`. Returns once
    // the waiter is started. Throws UnsupportedError when the core refuses the
    // handshake, ArgumentError when the core lacks a symbol, and EngineError
    // "cannot load the SIP engine: " + the loader's reason when the named
    // library cannot be opened and the process holds no core.
    static void init(ContextOrigin origin, const std::optional<std::string>& libraryName,
                     std::shared_ptr<OwnerPort> port);

    // The calling thread's context id; NotInitializedError before init.
    static int32_t contextId();

    // The library every symbol of this thread is looked up in, fixed at its
    // first use: the library init loaded, else the default name.
    static const NativeLibrary& nativeLibrary();

    // Stops this thread's waiters and waits for them to end; the context id is
    // unset afterwards. Runs by itself when the thread ends, so that no waiter
    // outlives its owner.
    static void close();
};

// The absolute path of the running executable.
std::string runningExecutablePath();

// Where the installed core lives: libtelvox_core.so in the library folder
// beside the executable's folder (bin/../lib).
std::string defaultCoreLibraryPath();

}  // namespace telvox
