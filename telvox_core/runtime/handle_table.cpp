/*
 * Owns the handles given to the host, keyed by their own address, and checks a handle against that
 * map before it is used. Lookups and releases take one mutex, while problem reports, the release
 * observer and destructors run outside it so that they may call back into the table.
 */
#include "telvox_core/runtime/handle_table.h"

#include "telvox_core/runtime/diagnostics.h"

namespace telvox_core {

telvox_handle HandleTable::adopt(std::unique_ptr<Handle> handle) {
    // Read before the move below, which leaves handle empty.
    void* key = handle.get();
    const std::lock_guard lock(mutex_);
    live_.emplace(key, std::move(handle));
    return key;
}

Handle* HandleTable::lookup(telvox_handle handle, std::string_view operation) {
    if (handle == nullptr) {
        reportProblem(std::string(operation) + ": null handle");
        return nullptr;
    }
    {
        const std::lock_guard lock(mutex_);
        // The pointer is used after the lock is gone, so the caller must not let the handle be
        // released meanwhile.
        if (const auto it = live_.find(handle); it != live_.end()) return it->second.get();
    }
    reportProblem(std::string(operation) + ": unknown or already released handle");
    return nullptr;
}

void HandleTable::reportWrongType(const Handle& found, std::string_view operation) const {
    reportProblem(std::string(operation) + ": handle of the wrong type " + found.typeName());
}

void HandleTable::erase(telvox_handle handle) {
    std::unique_ptr<Handle> released;
    ReleaseObserver observer;
    {
        const std::lock_guard lock(mutex_);
        const auto it = live_.find(handle);
        // release() looks the handle up under an earlier lock, so another thread may have erased
        // it since; then nothing is counted or observed.
        if (it == live_.end()) return;
        released = std::move(it->second);
        live_.erase(it);
        ++released_[released->typeName()];
        observer = observer_;
    }
    // The handle has left the table but still exists here, so the observer can read it, though
    // liveCount() no longer includes it.
    if (observer) observer(*released);
    // Destroyed outside the lock: an object's last reference may run engine code.
}

void HandleTable::setReleaseObserver(ReleaseObserver observer) {
    const std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

std::size_t HandleTable::liveCount() const {
    const std::lock_guard lock(mutex_);
    return live_.size();
}

std::map<std::string, std::size_t> HandleTable::releaseCounts() const {
    const std::lock_guard lock(mutex_);
    return released_;
}

HandleTable& handles() {
    static HandleTable table;
    return table;
}

}  // namespace telvox_core
