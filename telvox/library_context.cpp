#include "telvox/library_context.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "telvox/errors.h"
#include "telvox/native_symbols.h"

namespace telvox {
namespace {

// What the binding tells the core about itself at the handshake; the core's
// own wait time-out stays in force.
const telvox_host_abi kHostAbi{TELVOX_CORE_ABI_VERSION, sizeof(telvox_host_abi), 0};

struct Waiter {
    int32_t contextId;
    std::shared_ptr<OwnerPort> port;
    std::thread thread;
};

struct ThreadState {
    ~ThreadState() {
        try {
            LibraryContext::close();
        } catch (...) {
            // The thread is ending; there is nobody left to tell.
        }
    }

    std::optional<NativeLibrary> customLibrary;
    std::optional<NativeLibrary> nativeLibrary;
    std::optional<int32_t> contextId;
    std::vector<Waiter> waiters;
};

thread_local ThreadState threadState;

// The ports of waiters that could not be stopped. Such a waiter lives until
// the process ends and holds its owner's port; kept here as well, the port
// never loses its last reference on the waiter's thread, where the owner's
// objects must not be deleted. Never destroyed: waiters outlive static
// destruction.
void keepUntilExit(std::shared_ptr<OwnerPort> port) {
    static auto* lock = new std::mutex();
    static auto* kept = new std::vector<std::shared_ptr<OwnerPort>>();
    const std::lock_guard guard(*lock);
    kept->push_back(std::move(port));
}

void reportWaiterEnd(const char* why) {
    std::fprintf(stderr, "telvox: a SIP callback waiter ended: %s\n", why);
}

// One wake-up on the owner: runs what the core queued for the owner's
// context at this moment; nothing once the context is closed.
void executeQueuedCallbacks() {
    if (!threadState.contextId) return;
    boundOnce<sym::telvox_library_execute_callbacks>()(*threadState.contextId);
}

void runWaiter(int32_t contextId, std::optional<std::string> libraryPath, std::shared_ptr<OwnerPort> port) {
    try {
        if (libraryPath) threadState.customLibrary = NativeLibrary::open(*libraryPath);
        const auto wait = boundOnce<sym::telvox_library_wait_for_callbacks>();
        for (;;) {
            const uint8_t result = wait(contextId);
            if (result == static_cast<uint8_t>(WaitCallbackResult::hasIncoming)) {
                port->post(executeQueuedCallbacks);
            } else if (result == static_cast<uint8_t>(WaitCallbackResult::stopped)) {
                break;
            } else if (result != static_cast<uint8_t>(WaitCallbackResult::timedOut)) {
                // A core that breaks its contract gets no further wake-ups.
                reportWaiterEnd(("wait result " + std::to_string(result) + " is out of range").c_str());
                return;
            }
        }
        port->post(executeQueuedCallbacks);
    } catch (const std::exception& error) {
        reportWaiterEnd(error.what());
    }
}

// The handshake of the thread's library. When the named library could not be
// opened and the process holds no core either, the loader's reason is the
// failure: a missing symbol would not say why.
sym::telvox_hostvm_dl_initialize::Function handshakeOf(const std::optional<NativeLibrary>& named) {
    try {
        return lookedUpNow<sym::telvox_hostvm_dl_initialize>();
    } catch (const ArgumentError&) {
        if (!named || named->openFailure().empty()) throw;
        throw EngineError("cannot load the SIP engine: " + named->openFailure());
    }
}

}  // namespace

void LibraryContext::init(ContextOrigin origin, const std::optional<std::string>& libraryName,
                          std::shared_ptr<OwnerPort> port) {
    if (libraryName) threadState.customLibrary = NativeLibrary::open(*libraryName);
    const auto handshake = handshakeOf(threadState.customLibrary);
    if (handshake(&kHostAbi) != 1) {
        throw UnsupportedError(
            "The SIP core does not support this version of its dynamic-link native interface; a newer runtime "
            "is required.");
    }
    const int32_t contextId =
        boundOnce<sym::telvox_library_callbacks_queue_init>()(origin == ContextOrigin::main ? 1 : 0);
    threadState.contextId = contextId;
    std::thread waiter(runWaiter, contextId, libraryName, port);
    threadState.waiters.push_back({contextId, std::move(port), std::move(waiter)});
}

int32_t LibraryContext::contextId() {
    if (!threadState.contextId) {
        throw NotInitializedError("Field 'contextId' has not been initialized.");
    }
    return *threadState.contextId;
}

const NativeLibrary& LibraryContext::nativeLibrary() {
    if (!threadState.nativeLibrary) {
        threadState.nativeLibrary =
            threadState.customLibrary ? *threadState.customLibrary : NativeLibrary::open(kDefaultLibraryName);
    }
    return *threadState.nativeLibrary;
}

void LibraryContext::close() {
    threadState.contextId.reset();
    auto waiters = std::exchange(threadState.waiters, {});
    for (auto& waiter : waiters) {
        try {
            // Looked up without the per-thread cache, which may be gone
            // already when the thread ends.
            lookedUpNow<sym::telvox_library_stop_callbacks>()(waiter.contextId);
            waiter.thread.join();
        } catch (const ArgumentError&) {
            // A core that cannot stop its waits keeps the waiter until the
            // process ends.
            waiter.thread.detach();
            keepUntilExit(std::move(waiter.port));
        }
    }
}

std::string runningExecutablePath() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

std::string defaultCoreLibraryPath() {
    const std::filesystem::path executable = runningExecutablePath();
    if (executable.empty()) return "libtelvox_core.so";
    return (executable.parent_path().parent_path() / "lib" / "libtelvox_core.so").string();
}

}  // namespace telvox
